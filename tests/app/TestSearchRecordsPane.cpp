/*
 * Drives the search-records pane against a temporary record root and checks both the table and the
 * disk. A test lays out record folders, good or broken ones, then calls openRecords(), which shows
 * the pane and fetches the table and the two buttons; until then those pointers are null. Records
 * have to be on disk first, because the pane reads them when it is chosen and not later. A removal
 * is judged by what is gone and by what has to survive: libraries, neighbouring records and the
 * targets of links.
 */
#include <QFile>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

#include "AppTestSupport.h"
#include "PreferencesFixture.h"
#include "platform/VLPropertyList.h"

namespace {

// The preferences window over a record root of the test's own, switched to the search-records
// pane as the user does it.
class SearchRecordsPane : public PreferencesFixture
{
protected:
    // Nothing creates this folder up front. makeRecord() makes it along with the first record, so
    // a test that opens the pane without any record runs on a missing root.
    QString recordRoot() const { return caches.filePath(QStringLiteral("Metadata/Vellumo")); }
    QString recordFolder(const QString &name) const { return recordRoot() + QLatin1Char('/') + name; }

    // A record folder with "document.xml" holding the bytes, or none when they are null.
    void makeRecord(const QString &name, const QByteArray &contents) const
    {
        ASSERT_TRUE(QDir().mkpath(recordFolder(name)));
        // Null and empty differ here: QByteArray() leaves the folder without the file, while an
        // empty array that is not null would still create one of zero bytes.
        if (contents.isNull())
            return;
        QFile file(recordFolder(name) + QStringLiteral("/document.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    void makeRecordOf(const QString &name, const QString &library) const
    {
        makeRecord(
            name, VLPropertyList::toData(QVariantMap {{"document", library.toUtf8()}}, VLPropertyList::Format::Xml));
    }

    void openRecords()
    {
        auto window = std::make_unique<VLPreferencesController>(*defaults);
        // Set before open() and the click, so that the first listing already comes from the test's
        // folder.
        window->setSearchRecordRoot(recordRoot());
        open(std::move(window));
        QToolBar *toolbar = child<QToolBar>("VLPreferences Toolbar");
        // A QAction takes no mouse events itself, so the click goes to the button the toolbar made
        // for it.
        QTest::mouseClick(toolbar->widgetForAction(child<QAction>("Spotlight ToolbarItem")), Qt::LeftButton);
        ASSERT_EQ(controller->currentPane(), controller->spotlightPrefView());
        table = child<QTableView>("spotlightTableView");
        removeOne = child<QPushButton>("removeSingleSpotlightButton");
        removeAll = child<QPushButton>("removeAllSpotlightButton");
    }

    // Each row as "library | path", as the table shows it.
    QStringList shownRows() const
    {
        QStringList rows;
        const QAbstractItemModel *model = table->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append(model->index(row, 0).data().toString() + " | " + model->index(row, 1).data().toString());
        return rows;
    }

    // QFileInfo::exists() follows links and says false for one whose target is gone. The second
    // check still sees such a link, so a removal that left it behind does not pass as done.
    static bool exists(const QString &path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }

    QTemporaryDir caches;
    LibraryFolder libraries;
    QTableView *table = nullptr;
    QPushButton *removeOne = nullptr;
    QPushButton *removeAll = nullptr;
};

TEST_F(SearchRecordsPane, OnlyFoldersWhoseLibraryIsFoundAreListedAndTheOthersAreLeftAlone)
{
    const QString novels = libraries.makeLibrary(QStringLiteral("Novels"));
    const QString strips = libraries.makeLibrary(QStringLiteral("Strips"), VLDocumentKind::comic());
    makeRecordOf(QStringLiteral("a"), novels);
    makeRecordOf(QStringLiteral("b"), strips);
    // Four ways to lack a library: "c" names one that was never made, "d" holds no property list,
    // "e" has no file at all, and "f" holds a list instead of a dictionary.
    const QStringList leftOut = {"c", "d", "e", "f"};
    makeRecordOf(leftOut.at(0), libraries.path() + QStringLiteral("/Gone.") + VLDocumentKind::book().packageExtension);
    makeRecord(leftOut.at(1), QByteArrayLiteral("<html>"));
    makeRecord(leftOut.at(2), QByteArray());
    makeRecord(leftOut.at(3), VLPropertyList::toData(QVariantList {1}, VLPropertyList::Format::Xml));
    QFile stray(recordFolder(QStringLiteral("stray file")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    openRecords();

    const QString folder = libraries.path() + QLatin1Char('/');
    // Seven entries lie under the root and two become rows. The paths are expected to end in the
    // bare name, without the package extension.
    EXPECT_EQ(shownRows(), (QStringList {"Novels | " + folder + "Novels", "Strips | " + folder + "Strips"}));
    // Entry 1 belongs to row 1, and its path is the record folder, not the library that the row
    // shows.
    EXPECT_EQ(controller->spotlightFiles().value(1).toMap().value(VLPreferencesController::pathToSpotlightKey),
        recordFolder(QStringLiteral("b")));
    for (const QString &name : leftOut)
        EXPECT_TRUE(QFileInfo::exists(recordFolder(name))) << name.toStdString();
    EXPECT_TRUE(defaults->steps.isEmpty());
}

TEST_F(SearchRecordsPane, RemoveIndexNeedsASelectedRowAndDeletesOnlyThatFolder)
{
    const QString novels = libraries.makeLibrary(QStringLiteral("Novels"));
    const QString poems = libraries.makeLibrary(QStringLiteral("Poems"));
    makeRecordOf(QStringLiteral("a"), novels);
    makeRecordOf(QStringLiteral("b"), poems);
    // A link inside a record folder goes with the folder; what it leads to stays.
    QTemporaryDir elsewhere;
    QFile kept(elsewhere.filePath(QStringLiteral("kept.txt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    // A recursive delete that followed this link would take kept.txt with it.
    ASSERT_TRUE(QFile::link(elsewhere.path(), recordFolder(QStringLiteral("a/link"))));
    openRecords();
    EXPECT_FALSE(removeOne->isEnabled());
    EXPECT_TRUE(removeAll->isEnabled());
    EXPECT_GE(removeOne->width(), 90);
    EXPECT_GE(removeAll->width(), 90);

    QTest::mouseClick(removeOne, Qt::LeftButton);
    EXPECT_EQ(shownRows().size(), 2);

    table->selectRow(0);
    EXPECT_TRUE(removeOne->isEnabled());
    QTest::mouseClick(removeOne, Qt::LeftButton);
    EXPECT_FALSE(exists(recordFolder(QStringLiteral("a"))));
    EXPECT_TRUE(QFileInfo::exists(recordFolder(QStringLiteral("b"))));
    EXPECT_TRUE(QFileInfo::exists(kept.fileName()));
    EXPECT_TRUE(QFileInfo::exists(novels));
    EXPECT_EQ(shownRows(), QStringList {"Poems | " + libraries.path() + "/Poems"});
    // Poems has moved up to row 0 but is not selected, so the button stays disabled until a row is
    // picked again.
    EXPECT_FALSE(removeOne->isEnabled());
}

TEST_F(SearchRecordsPane, ARecordFolderThatIsALinkIsRemovedAsALink)
{
    const QString novels = libraries.makeLibrary(QStringLiteral("Novels"));
    QTemporaryDir elsewhere;
    QFile record(elsewhere.filePath(QStringLiteral("document.xml")));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write(VLPropertyList::toData(QVariantMap {{"document", novels.toUtf8()}}, VLPropertyList::Format::Xml));
    record.close();
    // QFile::link() creates no missing folders, so the root has to be there first.
    ASSERT_TRUE(QDir().mkpath(recordRoot()));
    // The record itself lies outside the root and is reached only through this link, yet it gets a
    // row like a real folder.
    ASSERT_TRUE(QFile::link(elsewhere.path(), recordFolder(QStringLiteral("linked"))));
    openRecords();
    ASSERT_EQ(shownRows().size(), 1);

    table->selectRow(0);
    QTest::mouseClick(removeOne, Qt::LeftButton);
    EXPECT_FALSE(exists(recordFolder(QStringLiteral("linked"))));
    EXPECT_TRUE(QFileInfo::exists(record.fileName()));
    EXPECT_TRUE(shownRows().isEmpty());
}

TEST_F(SearchRecordsPane, ARootThatIsALinkIsRemovedAsALink)
{
    const QString novels = libraries.makeLibrary(QStringLiteral("Novels"));
    QTemporaryDir elsewhere;
    const QString record = elsewhere.filePath(QStringLiteral("a/document.xml"));
    ASSERT_TRUE(QDir().mkpath(elsewhere.filePath(QStringLiteral("a"))));
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(VLPropertyList::toData(QVariantMap {{"document", novels.toUtf8()}}, VLPropertyList::Format::Xml));
    file.close();
    // Only the parent is made, since QFile::link() fails when something already has the link's
    // name.
    ASSERT_TRUE(QDir().mkpath(caches.filePath(QStringLiteral("Metadata"))));
    ASSERT_TRUE(QFile::link(elsewhere.path(), recordRoot()));
    openRecords();
    ASSERT_EQ(shownRows().size(), 1);

    QTest::mouseClick(removeAll, Qt::LeftButton);
    EXPECT_FALSE(exists(recordRoot()));
    EXPECT_TRUE(QFileInfo::exists(record));
    EXPECT_TRUE(shownRows().isEmpty());
}

TEST_F(SearchRecordsPane, RemoveAllDeletesTheRootAndWithoutOneChangesNothing)
{
    const QString novels = libraries.makeLibrary(QStringLiteral("Novels"));
    makeRecordOf(QStringLiteral("a"), novels);
    makeRecord(QStringLiteral("unreadable"), QByteArrayLiteral("<html>"));
    openRecords();
    // Only "a" is listed, yet the next click deletes the whole root, with "unreadable" in it.
    ASSERT_EQ(shownRows().size(), 1);

    QTest::mouseClick(removeAll, Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(recordRoot()));
    EXPECT_TRUE(QFileInfo::exists(caches.filePath(QStringLiteral("Metadata"))));
    EXPECT_TRUE(QFileInfo::exists(novels));
    EXPECT_TRUE(shownRows().isEmpty());

    // The root is gone by now, so the second click has nothing to delete. The listing covers the
    // top level only, which holds just "Metadata" before and after.
    const QStringList before = QDir(caches.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QTest::mouseClick(removeAll, Qt::LeftButton);
    EXPECT_EQ(QDir(caches.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_TRUE(shownRows().isEmpty());
    EXPECT_TRUE(defaults->steps.isEmpty());
}

TEST_F(SearchRecordsPane, TheListIsReadAfreshEachTimeThePaneIsChosen)
{
    openRecords();
    EXPECT_TRUE(shownRows().isEmpty());
    makeRecordOf(QStringLiteral("a"), libraries.makeLibrary(QStringLiteral("Novels")));
    // The new record is on disk, but the open pane does not pick it up. Leaving for another pane
    // and coming back reads the root again.
    EXPECT_TRUE(shownRows().isEmpty());
    controller->selectGeneralPrefs();
    controller->selectSpotlightPrefs();
    EXPECT_EQ(shownRows().size(), 1);
}

} // namespace
