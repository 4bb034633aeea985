/*
 * Checks that a search over the records on disk finds items of libraries that aren't open. The
 * fixture writes two libraries' records under one root and closes both documents; the window tests
 * then type into the search field and read the result rows, while the index test changes the
 * record files and refreshes. A chosen hit runs through the opener, which opens the library by the
 * fixture's document controller and reports document and oid, gathered in a list.
 */
#include <QLineEdit>
#include <QSaveFile>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "SearchRecordLibrary.h"
#include "app/VLDocumentController.h"
#include "app/VLFileOpener.h"
#include "app/VLSearchAllLibrariesWindow.h"
#include "app/VLSearchRecordIndex.h"

namespace {

// Types the text as key presses; QTest's own typing takes ASCII only.
void type(QWidget *widget, const QString &text)
{
    // The line edit takes the text of the event, so an unknown key code will do. Each event
    // carries one UTF-16 unit.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(character), Qt::NoModifier);
}

// Two libraries of two kinds whose records share one root, both closed, as after an earlier run.
struct SearchAllLibrariesTest : testing::Test
{
    SearchRecordLibrary books {{QStringLiteral("Émile et les détectives"), QStringLiteral("Persuasion")},
        VLDocumentKind::book(), QStringLiteral("Books")};
    SearchRecordLibrary music {
        {QStringLiteral("EMILE"), QStringLiteral("Blue")}, VLDocumentKind::album(), QStringLiteral("Records & Tapes")};
    ScratchDefaults scratch;
    // Members are built in the order they stand: the controller needs the scratch defaults, and
    // the opener needs the controller and the books' root.
    VLDocumentController documents {scratch.defaults};
    QList<QPair<VLDocument *, QString>> selections;
    VLFileOpener opener {documents, books.recordRoot,
        [this](const QString &path) { return documents.openDocument(path); },
        [this](VLDocument *document, const QString &oid) {
            selections.append({document, oid});
        }};
    QStringList bookOids;
    QDir bookFolder;
    QString musicFolder;

    SearchAllLibrariesTest()
    {
        // Set before the writes and before the folder is asked for, so that both libraries' record
        // folders lie under the books' root.
        music.recordRoot = books.recordRoot;
        books.write();
        music.write();
        bookOids = books.oids();
        bookFolder = QDir(books.folder());
        musicFolder = music.folder();
        books.document->close();
        music.document->close();
    }

    // Joins title, kind and library name of each row with bars, as in "EMILE|Music|Records &
    // Tapes".
    static QStringList rows(const QTreeWidget *results)
    {
        QStringList rows;
        for (int index = 0; index < results->topLevelItemCount(); ++index) {
            const QTreeWidgetItem *row = results->topLevelItem(index);
            rows.append(row->text(0) + QLatin1Char('|') + row->text(1) + QLatin1Char('|') + row->text(2));
        }
        return rows;
    }
};

TEST_F(SearchAllLibrariesTest, TypingFindsTheRecordsOfEveryLibraryWithAccentsAndCaseAside)
{
    VLSearchAllLibrariesWindow window(books.recordRoot, opener);
    window.show();
    EXPECT_TRUE(rows(window.results()).isEmpty());

    // The third spelling puts the accent on another letter than the title does, so accents must be
    // dropped from the typed text and from the titles alike.
    for (const QString typed : {"emile", "ÉMILE", "Emíle"}) {
        window.searchField()->clear();
        type(window.searchField(), typed);
        EXPECT_EQ(rows(window.results()),
            (QStringList {"Émile et les détectives|Books|Books", "EMILE|Music|Records & Tapes"}))
            << typed.toStdString();
    }
    window.searchField()->clear();
    QTest::keyClicks(window.searchField(), QStringLiteral("blue"));
    EXPECT_EQ(rows(window.results()), QStringList {"Blue|Music|Records & Tapes"});
    window.searchField()->clear();
    QTest::keyClicks(window.searchField(), QStringLiteral("nothing like it"));
    EXPECT_TRUE(rows(window.results()).isEmpty());
}

TEST_F(SearchAllLibrariesTest, OpeningAHitSelectsItsItemInItsLibrary)
{
    VLSearchAllLibrariesWindow window(books.recordRoot, opener);
    window.show();
    QTest::keyClicks(window.searchField(), QStringLiteral("persuasion"));
    ASSERT_EQ(window.results()->topLevelItemCount(), 1);
    // Return acts on the current row, so one is set first.
    window.results()->setCurrentItem(window.results()->topLevelItem(0));
    QTest::keyClick(window.results(), Qt::Key_Return);

    ASSERT_EQ(selections.size(), 1);
    EXPECT_EQ(selections.first().first, documents.documentForPath(books.path()));
    // Persuasion is the second title the fixture gives, hence index 1.
    EXPECT_EQ(selections.first().second, bookOids.at(1));
}

TEST_F(SearchAllLibrariesTest, TheIndexFollowsChangedAddedAndRemovedRecords)
{
    VLSearchRecordIndex index(books.recordRoot);
    index.refresh();
    EXPECT_EQ(index.count(), 4);
    // Sorts the titles, so that the checks don't depend on the order of the hits.
    const auto titles = [&index](const QString &text) {
        QStringList titles;
        for (const VLSearchRecordIndex::Record *record : index.search(text))
            titles.append(record->title);
        titles.sort();
        return titles;
    };
    // All four titles hold an "e" once case and accents are dropped; blanks alone match nothing
    // rather than everything.
    EXPECT_EQ(titles(QStringLiteral("e")).size(), 4);
    EXPECT_TRUE(titles(QStringLiteral("  ")).isEmpty());

    // A record rewritten in place, one added and a library's folder removed.
    {
        QSaveFile record(bookFolder.filePath(QStringLiteral("Persuasion.vlbook")));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write("<book>\n     <title>Sense &amp; Sensibility</title>\n</book>\n");
        ASSERT_TRUE(record.commit());
        QSaveFile added(bookFolder.filePath(QStringLiteral("Emma.vlbook")));
        ASSERT_TRUE(added.open(QIODevice::WriteOnly));
        added.write("<book>\n     <title>Emma</title>\n</book>\n");
        ASSERT_TRUE(added.commit());
    }
    ASSERT_TRUE(QDir(musicFolder).removeRecursively());
    index.refresh();
    // Four, less the two albums, plus Emma; the rewritten Persuasion record still counts once.
    EXPECT_EQ(index.count(), 3);
    // The search text ends within a word and spans the ampersand, which the record holds as an
    // entity, so titles are matched unescaped and by part.
    EXPECT_EQ(titles(QStringLiteral("sense & sens")), QStringList {"Sense & Sensibility"});
    EXPECT_EQ(titles(QStringLiteral("emile")), QStringList {"Émile et les détectives"});
    EXPECT_EQ(titles(QStringLiteral("emma")), QStringList {"Emma"});
}

} // namespace
