#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "GalleryProgram.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "document/VLDocument.h"
#include "widgets/VLStandardGradientTableView.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSheetRegistry.h"

// What a person does in an item editor, for the editors' pictures; any step that cannot be done
// ends the program.
namespace EditorShotSteps {

// Runs the command and answers the kind's editor it opened, settled.
inline QDialog *openSheet(VLLibraryWindow *window, VLMenuTag command)
{
    VLMainMenu::actionForTag(window->menuBar(), command)->trigger();
    const QString name = VLSheetRegistry::itemControllerName(window->document().itemType());
    auto *sheet = window->findChild<QDialog *>(name);
    if (!sheet || !sheet->isVisible())
        GalleryProgram::fail(QStringLiteral("the command opened no %1").arg(name));
    QTest::qWait(200);
    return sheet;
}

inline void type(QDialog *sheet, const char *key, const QString &text)
{
    auto *field = sheet->findChild<QLineEdit *>(QString::fromLatin1(key));
    if (!field)
        GalleryProgram::fail(QStringLiteral("the sheet has no field \"%1\"").arg(QString::fromLatin1(key)));
    QTest::keyClicks(field, text);
}

// Adds a row to the sheet's table and types its text, as a person does; with a second text, the
// row's next cell takes it.
inline void addRow(QDialog *sheet, const QString &outlet, const QString &text, const QString &second = {})
{
    auto *table = sheet->findChild<VLStandardGradientTableView *>(outlet);
    auto *add = sheet->findChild<QPushButton *>(outlet + QStringLiteral("Add"));
    if (!table || !add)
        GalleryProgram::fail(QStringLiteral("the sheet has no table \"%1\"").arg(outlet));
    add->click();
    QWidget *editor = table->indexWidget(table->currentIndex());
    if (!editor)
        GalleryProgram::fail(QStringLiteral("adding to \"%1\" opened no cell").arg(outlet));
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The cell takes the text once the key's events are through, as between two keys of a person.
    QCoreApplication::processEvents();
    if (second.isEmpty())
        return;
    const QModelIndex next = table->model()->index(table->currentIndex().row(), table->currentIndex().column() + 1);
    table->model()->setData(next, second);
}

} // namespace EditorShotSteps
