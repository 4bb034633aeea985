#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "AttributeSheetLibrary.h"
#include "batch/VLMultipleEditKind.h"
#include "batch/VLMultipleItemEditController.h"
#include "widgets/VLDateFormatSelectTextField.h"
#include "widgets/VLDatePickerPopUpButton.h"
#include "widgets/VLDateShortcut.h"
#include "widgets/VLImageView.h"
#include "widgets/VLStandardGradientTableView.h"
#include "widgets/VLTokenField.h"

// A sample library of one kind in its window with the batch wing registered and the date
// shortcuts' clock pinned to the window's fixed day; the multiple-edit sheet opened through Get
// Info over items picked by title, and reached by its controls as a person works it.
class MultipleEditSheetLibrary : public AttributeSheetLibrary
{
public:
    explicit MultipleEditSheetLibrary(const VLDocumentKind &kind = VLDocumentKind::book())
        : AttributeSheetLibrary(kind)
        , className(VLSheetRegistry::multipleEditControllerName(kind.itemType))
    {
        VLDateShortcut::setClock(&WindowLibrary::fixedNow);
    }
    ~MultipleEditSheetLibrary()
    {
        if (QDialog *open = dialog(); open && open->isVisible())
            open->reject();
        VLDateShortcut::setClock(nullptr);
        for (const VLMultipleEditKind *kind : VLMultipleEditKind::all())
            VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::multipleEditControllerName(kind->itemType));
    }

    // Selects the titles in the item table, as a person does before Get Info.
    void selectForGetInfo(const QStringList &titles)
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return window->isActiveWindow(); }));
        window->itemsTableView()->setFocus();
        select(titles);
    }
    bool getInfoEnabled() const { return window->validateMenuItem(int(VLMenuTag::GetInfo)).value_or(false); }
    // Get Info over the titles; answers the sheet's dialog when it opened.
    QDialog *getInfo(const QStringList &titles)
    {
        selectForGetInfo(titles);
        command(VLMenuTag::GetInfo)->trigger();
        QDialog *open = dialog();
        return open && open->isVisible() ? open : nullptr;
    }
    VLMultipleItemEditController *controller() const
    {
        return window->sheets().sheet<VLMultipleItemEditController>(className);
    }
    QDialog *dialog() const { return window ? window->findChild<QDialog *>(className) : nullptr; }
    template <typename T = QLineEdit> T *control(const QString &name) const { return dialog()->findChild<T *>(name); }
    VLMultipleItemEditModel &edit() const { return controller()->model(); }

    // What a person does in the sheet.
    void type(const QString &key, const QString &text)
    {
        QLineEdit *field = control(key);
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }
    void choose(const QString &key, int index)
    {
        auto *popUp = control<QComboBox>(key);
        popUp->setCurrentIndex(index);
        Q_EMIT popUp->activated(index);
    }
    // Chooses the shortcut of the title from the date's pop-up.
    void shortcut(const QString &dateKey, const QString &title)
    {
        auto *button = control<VLDatePickerPopUpButton>(dateKey + QStringLiteral("DateSelectPopUpButton"));
        for (QAction *action : button->menu()->actions()) {
            if (action->text() == title)
                action->trigger();
        }
    }
    VLDateFormatSelectTextField *precision(const QString &dateKey) const
    {
        return control<VLDateFormatSelectTextField>(dateKey + QStringLiteral("DateFormatSelectField"));
    }
    VLStandardGradientTableView *table(const QString &outlet) const
    {
        return control<VLStandardGradientTableView>(outlet);
    }
    QPushButton *button(const QString &name) const { return control<QPushButton>(name); }
    // Types the text into the table's cell, as a double click (unless the cell is open already)
    // and Return do.
    void editCell(const QString &outlet, int row, const QString &text)
    {
        VLStandardGradientTableView *view = table(outlet);
        const QModelIndex index = view->model()->index(row, 0);
        if (!view->indexWidget(index)) {
            view->setCurrentIndex(index);
            view->edit(index);
        }
        auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(index));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The cell hands its text on once the events posted by Return are handled.
        QCoreApplication::processEvents();
    }
    QStringList rowNames(const QString &outlet) const
    {
        QStringList names;
        QAbstractItemModel *rows = table(outlet)->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            names << rows->index(row, 0).data().toString();
        return names;
    }
    int save() { return finish("saveButton"); }
    int cancel() { return finish("cancelButton"); }

    const QString className;

private:
    int finish(const char *name)
    {
        int result = -1;
        QObject::connect(dialog(), &QDialog::finished, dialog(), [&result](int code) { result = code; });
        QTest::mouseClick(button(QLatin1String(name)), Qt::LeftButton);
        return result;
    }
};
