// Pictures of the book editor over a sample book library, for a person to look at: the sheet adding
// a new book, filled in as a user would, and the sheet editing a sample book. It compares nothing.
//
//   vellumo_item_editor_shot <folder>
//
// Writes <folder>/item-editor-adding.png and <folder>/item-editor-editing.png; any failure is reported
// and ends with status 1.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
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

    delete window;
    shell.documents.closeDocument(document);
    return 0;
}
