// Pictures of the book editor over a sample book library, for a person to look at: the sheet adding
// a new book, filled in as a user would, the sheet editing a sample book, the sheet with authors
// (the selected one showing its role pop-up), subjects and keywords wrapped onto two rows, and the
// sheet in the middle of a look-up (two of four sites have answered). It compares nothing.
//
//   vellumo_item_editor_shot <folder>
//
// Writes item-editor-adding.png, item-editor-editing.png, item-editor-lists.png and
// item-editor-looking-up.png into <folder>; any failure is reported and ends with status 1.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "EditorShotSteps.h"
#include "GalleryProgram.h"
#include "GalleryShell.h"
#include "ScriptedFetcher.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "document/VLDocumentSettings.h"
#include "document/VLFetcherRegistry.h"
#include "editor/VLEditorSheets.h"
#include "fetch/VLFetcher.h"
#include "model/VLAttributeKeys.h"
#include "model/VLFetcherFactory.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLStandardGradientTableView.h"
#include "widgets/VLTokenField.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSheetRegistry.h"

namespace {

using EditorShotSteps::addRow;
using EditorShotSteps::openSheet;
using EditorShotSteps::type;
using GalleryProgram::fail;

// A site of the picture: it answers at once with the attributes, or, without any, waits for ever.
class ShotSite : public ScriptedFetcher
{
public:
    // The answer decides the site's part in the picture. With attributes it hands them over at the
    // start; with an empty map it gets a page instead, which is not fetched because allowFetch is
    // false, and so it stays busy.
    ShotSite(const QString &className, const QString &name, const QVariantMap &answer)
        : ScriptedFetcher(className)
        , m_name(name)
    {
        // The class name doubles as the site's type, which makes the four sites four different
        // types.
        siteType = className;
        fetchable = {VLAttributeKey::title, VLAttributeKey::publisher, VLAttributeKey::authors,
            VLAttributeKey::datePublished, VLAttributeKey::pages, VLAttributeKey::image};
        answerAtStart = answer;
        allowFetch = false;
        if (answer.isEmpty())
            pages = {{QStringLiteral("main"), QUrl(QStringLiteral("http://127.0.0.1:9/"))}};
    }
    QString name() const override { return m_name; }

private:
    QString m_name;
};

// The library's sites for the picture: four, each of a type of its own, the first two answering.
void useShotSites(VLDocument *document)
{
    namespace K = VLAttributeKey;
    // The source is the name the library's settings use, the class name is the key under which the
    // fetcher is registered, and the name is what the site calls itself. An empty answer marks a
    // site that never finishes.
    struct Source
    {
        const char *source;
        const char *className;
        const char *name;
        QVariantMap answer;
    };
    // Order and answers make the picture: the first two sites agree on the title and add different
    // attributes, the last two stay open.
    const QList<Source> sources = {
        {"Books_US_LibraryOfCongress", "VLFetcherBooksLOC", "Library of Congress",
            {{K::title, QStringLiteral("Harbour Tales")}, {K::publisher, QStringLiteral("Harbour House")},
                {K::authors, QStringList {QStringLiteral("Ann Lee")}}}},
        {"Books_UK_BritishLibrary", "VLFetcherBooksBritishLibrary", "British Library",
            {{K::title, QStringLiteral("Harbour Tales")}, {K::pages, 320}}},
        {"Books_DE_NationalLibrary", "VLFetcherBooksNationalLibraryOfGermany_DE", "Deutsche Nationalbibliothek", {}},
        {"Books_FR_NationalLibrary", "VLFetcherBooksBNF_FR", "Biblioth\u00e8que nationale", {}},
    };
    QStringList sourceNames;
    for (const Source &source : sources) {
        const QString className = QString::fromLatin1(source.className);
        // Read as UTF-8 because of the accented letter in the last name; as Latin-1 its two bytes
        // would become two characters. The other two strings are plain ASCII.
        const QString name = QString::fromUtf8(source.name);
        const QVariantMap answer = source.answer;
        // The lambda keeps its own copies, because it may be called when a sheet searches, long
        // after this function's list is gone. Each call makes a new site, owned by whoever asked
        // for it.
        VLFetcherFactory::registerClass(className, [className, name, answer]() -> std::unique_ptr<VLSiteFetcher> {
            return std::make_unique<ShotSite>(className, name, answer);
        });
        sourceNames << QString::fromLatin1(source.source);
    }
    // The library is switched to these sources only after their classes are registered.
    GalleryShell::useBookSources(document, sourceNames, true);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    GalleryProgram::setName("vellumo_item_editor_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());
    // Has to come before the first openSheet(), which needs the editor's sheet to be known.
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
    // Picks the third entry of the shortcuts menu, counted from 0, to fill in the date. A sheet
    // without this button is still pictured, only without that date.
    if (auto *shortcuts = sheet->findChild<QToolButton *>(QStringLiteral("dateObtainedShortcuts")))
        shortcuts->menu()->actions().value(2)->trigger();
    QTest::qWait(100);
    GalleryProgram::save(sheet->grab().toImage(), folder, adding);
    // Dismisses the sheet as Cancel would, so the next one opens over a window with no sheet on
    // it.
    sheet->reject();

    const QString editing = QStringLiteral("item-editor-editing.png");
    GalleryProgram::making(editing);
    // The focus only takes effect in the active window. Get Info works on the selected book, so
    // the table gets the focus and a selected row before the menu item is used.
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
    // Row 1 is the second author, Tom Holland, and column 1 holds the role, set by number. The
    // same row is selected below.
    authors->model()->setData(authors->model()->index(1, 1), 3);
    authors->setFocus();
    authors->selectRow(1);
    auto *keywords = sheet->findChild<VLTokenField *>(QStringLiteral("keywordsTokenField"));
    if (!keywords)
        fail(QStringLiteral("the sheet has no keywords field"));
    keywords->entry()->setFocus();
    // Typed key by key, as the comma is what ends a keyword and makes it a token. The five words
    // are there to be too wide for one row, which the check after the loop confirms.
    for (const char *word : {"ancient history", "fantasy", "Persian Empire", "travel writing", "classic"}) {
        QTest::keyClicks(keywords->entry(), QString::fromLatin1(word));
        QTest::keyClick(keywords->entry(), Qt::Key_Comma);
    }
    if (keywords->rowCount() < 2)
        fail(QStringLiteral("the keywords did not wrap onto a second row"));
    // Typing the keywords moved the focus away; it goes back so that the selected author is shown
    // as in use.
    authors->setFocus();
    QTest::qWait(100);
    GalleryProgram::save(sheet->grab().toImage(), folder, lists);
    sheet->reject();

    const QString lookingUp = QStringLiteral("item-editor-looking-up.png");
    GalleryProgram::making(lookingUp);
    // Done only now, so that the first three pictures are taken with the sample library's own
    // sources.
    useShotSites(document);
    QApplication::setActiveWindow(window);
    sheet = openSheet(window, VLMenuTag::AddItem);
    // The number is well formed, so it passes as a real ISBN: its first twelve digits, weighted 1
    // and 3 in turn, add up to 93, and 7 brings that to 100.
    type(sheet, "isbn", QStringLiteral("9780306406157"));
    auto *search = sheet->findChild<QPushButton *>(QStringLiteral("searchButton"));
    if (!search)
        fail(QStringLiteral("the sheet has no Search button"));
    search->click();
    // A fixed wait, because waiting for the look-up to end would never finish: two sites do not
    // answer. It leaves time for the other two answers to be shown.
    QTest::qWait(300);
    GalleryProgram::save(sheet->grab().toImage(), folder, lookingUp);
    sheet->reject();

    delete window;
    shell.documents.closeDocument(document);
    return 0;
}
