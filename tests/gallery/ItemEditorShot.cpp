// Pictures of the book editor over a sample book library, for a person to look at: the sheet adding
// a new book, filled in as a user would, the sheet editing a sample book, and the sheet with authors
// (the selected one showing its role pop-up), subjects and keywords wrapped onto two rows. It
// compares nothing.
//
//   vellumo_item_editor_shot <folder>
//
// Writes <folder>/item-editor-adding.png, <folder>/item-editor-editing.png and
// <folder>/item-editor-lists.png; any failure is reported and ends with status 1.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "GalleryProgram.h"
#include "GalleryShell.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "editor/VLEditorSheets.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLStandardGradientTableView.h"
#include "widgets/VLTokenField.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSheetRegistry.h"

namespace {

using GalleryProgram::fail;

QDialog *openSheet(VLLibraryWindow *window, VLMenuTag command)
{
    VLMainMenu::actionForTag(window->menuBar(), command)->trigger();
    auto *sheet = window->findChild<QDialog *>(QStringLiteral("VLBookController"));
    if (!sheet || !sheet->isVisible())
        fail(QStringLiteral("the command opened no book editor"));
    QTest::qWait(200);
    return sheet;
}

void type(QDialog *sheet, const char *key, const QString &text)
{
    auto *field = sheet->findChild<QLineEdit *>(QString::fromLatin1(key));
    if (!field)
        fail(QStringLiteral("the sheet has no field \"%1\"").arg(QString::fromLatin1(key)));
    QTest::keyClicks(field, text);
}

// Adds a row to the sheet's table and types its text, as a person does.
void addRow(QDialog *sheet, const QString &outlet, const QString &text)
{
    auto *table = sheet->findChild<VLStandardGradientTableView *>(outlet);
    auto *add = sheet->findChild<QPushButton *>(outlet + QStringLiteral("Add"));
    if (!table || !add)
        fail(QStringLiteral("the sheet has no table \"%1\"").arg(outlet));
    add->click();
    QWidget *editor = table->indexWidget(table->currentIndex());
    if (!editor)
        fail(QStringLiteral("adding to \"%1\" opened no cell").arg(outlet));
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The cell takes the text once the key's events are through, as between two keys of a person.
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    GalleryProgram::setName("vellumo_item_editor_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());
    VLEditorSheets::registerSheets(VLSheetRegistry::shared());

    GalleryShell shell;
    VLLibraryWindow *window = shell.openSampleWindow(VLDocumentKind::book(), QRect(0, 0, 1100, 760));
    VLDocument *document = &window->document();

    const QString adding = QStringLiteral("item-editor-adding.png");
    GalleryProgram::making(adding);
    QDialog *sheet = openSheet(window, VLMenuTag::AddItem);
    type(sheet, "title", QStringLiteral("The Name of the Rose"));
    type(sheet, "isbn", QStringLiteral("0151446474"));
    type(sheet, "publisher", QStringLiteral("Harcourt"));
    type(sheet, "price", QStringLiteral("14.99"));
    if (auto *shortcuts = sheet->findChild<QToolButton *>(QStringLiteral("dateObtainedShortcuts")))
        shortcuts->menu()->actions().value(2)->trigger();
    QTest::qWait(100);
    GalleryProgram::save(sheet->grab().toImage(), folder, adding);
    sheet->reject();

    const QString editing = QStringLiteral("item-editor-editing.png");
    GalleryProgram::making(editing);
    QApplication::setActiveWindow(window);
    window->itemsTableView()->setFocus();
    window->itemsTableView()->selectRow(0);
    sheet = openSheet(window, VLMenuTag::GetInfo);
    GalleryProgram::save(sheet->grab().toImage(), folder, editing);
    sheet->reject();

    const QString lists = QStringLiteral("item-editor-lists.png");
    GalleryProgram::making(lists);
    QApplication::setActiveWindow(window);
    sheet = openSheet(window, VLMenuTag::AddItem);
    type(sheet, "title", QStringLiteral("The Histories"));
    addRow(sheet, QStringLiteral("authorsTableView"), QStringLiteral("Herodotus"));
    addRow(sheet, QStringLiteral("authorsTableView"), QStringLiteral("Tom Holland"));
    addRow(sheet, QStringLiteral("subjectsTableView"), QStringLiteral("Greece -- History"));
    addRow(sheet, QStringLiteral("subjectsTableView"), QStringLiteral("Persian Wars"));
    auto *authors = sheet->findChild<VLStandardGradientTableView *>(QStringLiteral("authorsTableView"));
    authors->model()->setData(authors->model()->index(1, 1), 3);
    authors->setFocus();
    authors->selectRow(1);
    auto *keywords = sheet->findChild<VLTokenField *>(QStringLiteral("keywordsTokenField"));
    if (!keywords)
        fail(QStringLiteral("the sheet has no keywords field"));
    keywords->entry()->setFocus();
    for (const char *word : {"ancient history", "fantasy", "Persian Empire", "travel writing", "classic"}) {
        QTest::keyClicks(keywords->entry(), QString::fromLatin1(word));
        QTest::keyClick(keywords->entry(), Qt::Key_Comma);
    }
    if (keywords->rowCount() < 2)
        fail(QStringLiteral("the keywords did not wrap onto a second row"));
    authors->setFocus();
    QTest::qWait(100);
    GalleryProgram::save(sheet->grab().toImage(), folder, lists);
    sheet->reject();

    delete window;
    shell.documents.closeDocument(document);
    return 0;
}
