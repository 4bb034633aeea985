#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "../window/WindowLibrary.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "editor/VLBookController.h"
#include "editor/VLEditorSheets.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLDateShortcut.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

// A sample library (of books unless told) in its window with the editor wing registered as the
// program does it, the editor's clock pinned to the window's fixed day, and helpers that reach the
// sheet's controls by the working-copy keys they show.
class EditorLibrary : public WindowLibrary
{
public:
    explicit EditorLibrary(const VLDocumentKind &kind = VLDocumentKind::book())
        : WindowLibrary(kind)
        , kind(kind)
    {
        VLEditorSheets::registerSheets(VLSheetRegistry::shared());
        VLDateShortcut::setClock(&WindowLibrary::fixedNow);
    }
    ~EditorLibrary() { VLDateShortcut::setClock(nullptr); }

    void command(VLMenuTag tag) { VLMainMenu::actionForTag(window->menuBar(), tag)->trigger(); }
    // Selects the row and opens the editor on it, as Get Info does: once the window is in front again
    // after a sheet it had, as a person's next command comes.
    void getInfo(int row)
    {
        // Not every platform brings a window to the front; the command reaches it either way.
        static_cast<void>(QTest::qWaitFor([this] { return window->isActiveWindow(); }));
        window->itemsTableView()->setFocus();
        window->itemsTableView()->selectRow(row);
        command(VLMenuTag::GetInfo);
    }
    // Get Info on the shown item of the title; whether its sheet opened.
    bool getInfo(const QString &title)
    {
        const int row = int(shownTitles().indexOf(title));
        if (row < 0)
            return false;
        getInfo(row);
        return sheet()->isVisible();
    }
    // The kind's editor, as the window made it, and its sheet.
    QString controllerName() const { return VLSheetRegistry::itemControllerName(kind.itemType); }
    template <typename Controller = VLBookController> Controller *editor() const
    {
        return window->sheets().sheet<Controller>(controllerName());
    }
    QDialog *sheet() const { return window->findChild<QDialog *>(controllerName()); }
    template <typename T = QLineEdit> T *field(const QString &key) const { return sheet()->findChild<T *>(key); }
    QPushButton *button(const char *name) const { return sheet()->findChild<QPushButton *>(name); }

    // What a person does in the sheet.
    void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        typeText(edit, text);
    }
    void type(const QString &key, const QString &text) { type(field(key), text); }
    void erase(const QString &key)
    {
        QLineEdit *edit = field(key);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
    }
    void choose(const QString &key, const QVariant &data)
    {
        auto *box = field<QComboBox>(key);
        const int index = box->findData(data);
        ASSERT_GE(index, 0) << data.toString().toStdString();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    void chooseText(const QString &key, const QString &text)
    {
        auto *box = field<QComboBox>(key);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    // On the box itself: a check box's row may be wider than its box and title.
    void click(const QString &key)
    {
        auto *box = field<QCheckBox>(key);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    }
    // Types the text a character at a time, as a person does; characters no key stands for (a
    // currency sign) arrive as the text of a key press.
    void typeText(QWidget *target, const QString &text)
    {
        for (const QChar character : text) {
            if (character.unicode() < 128)
                QTest::keyClick(target, character.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(character), Qt::NoModifier);
        }
    }
    void shortcut(const QString &dateKey, const QString &shortcutKey)
    {
        auto *button = sheet()->findChild<QToolButton *>(dateKey + QStringLiteral("Shortcuts"));
        ASSERT_NE(button, nullptr) << dateKey.toStdString();
        for (QAction *action : button->menu()->actions()) {
            if (action->text() == VLLocalizedString(shortcutKey))
                action->trigger();
        }
    }
    // A picture file dropped on a widget, as from a file manager.
    static void dropFile(QWidget *target, const QString &path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPoint centre = target->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    void pressKeypadEnter()
    {
        QApplication::setActiveWindow(sheet());
        QTest::keyClick(sheet()->focusWidget() ? sheet()->focusWidget() : sheet(), Qt::Key_Enter, Qt::KeypadModifier);
    }
    void save() { QTest::mouseClick(button("saveButton"), Qt::LeftButton); }
    void cancel() { QTest::mouseClick(button("cancelButton"), Qt::LeftButton); }
    const VLDocumentKind &kind;

    VLItem *itemTitled(const QString &title) const
    {
        for (const QString &oid : document->mainList()->itemOids()) {
            if (this->title(oid) == title)
                return document->itemForOid(oid);
        }
        return nullptr;
    }
};
