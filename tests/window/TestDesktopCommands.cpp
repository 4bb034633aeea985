/*
 * Checks the commands that put a smart list on the desktop as a saved search file, the command
 * that reveals the library package, and the text of the saved search for all library kinds. The
 * fixture points the window's desktop folder at a temporary directory and looks up the smart list
 * "With The". File names are made in two steps, first a base name from the list's name and then
 * the first path not yet taken, and the written bytes are compared with the list's own XML.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "FakeSheets.h"
#include "WindowLibrary.h"
#include "window/VLAllLibrariesSavedSearch.h"
#include "window/VLSmartListSavedSearchWriter.h"

namespace {

// A file that can't be opened reads as empty, so a caller comparing contents must first make sure
// that the expected bytes are not empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes an empty file, or empties an existing one. A failed ASSERT leaves only this function; the
// calling test goes on.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(SmartListSavedSearch, NamesAreFileNamesThatAreNeitherHiddenNorTaken)
{
    QTemporaryDir folder;
    // These files occupy names so that the numbering has to step past them.
    touch(folder.filePath("Unread:New.savedSearch"));
    touch(folder.filePath("_.hidden.savedSearch"));
    touch(folder.filePath("_.hidden-1.savedSearch"));
    struct Case
    {
        const char *listName;
        const char *fileName;
    };
    // A slash becomes a colon and a leading dot gets an underscore before it. "Unread/New" gives
    // "Unread:New", which is taken, so "-1" is added; for ".hidden" both the plain name and "-1"
    // are taken, which leaves "-2". A dot inside a name stays.
    const Case cases[] = {
        {"Unread/New", "Unread:New-1.savedSearch"},
        {".hidden", "_.hidden-2.savedSearch"},
        {"a/b/c", "a:b:c.savedSearch"},
        {"To Read", "To Read.savedSearch"},
        {"mid.dot", "mid.dot.savedSearch"},
    };
    for (const Case &c : cases) {
        const QString base = VLSmartListSavedSearchWriter::baseNameForListName(QString::fromUtf8(c.listName));
        EXPECT_EQ(VLSmartListSavedSearchWriter::firstFreePath(folder.path(), base), folder.filePath(c.fileName))
            << c.listName;
    }
}

// The temporary desktop is declared before the library and so is destroyed after it, which keeps
// the folder in place for as long as the window exists.
class DesktopCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = library.open();
        ASSERT_NE(window, nullptr);
        window->setDesktopFolder(desktop.path());
        smartList = dynamic_cast<VLSmartList *>(library.list("With The"));
        ASSERT_NE(smartList, nullptr);
    }

    QStringList desktopFiles() const { return QDir(desktop.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir desktop;
    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
    VLSmartList *smartList = nullptr;
};

TEST_F(DesktopCommands, TheFileHoldsTheSmartListsSavedSearchBesideAnEarlierOne)
{
    smartList->setValue(VLList::nameKey, QStringLiteral("Unread/New"));
    touch(desktop.filePath("Unread:New.savedSearch"));
    const QString path = window->filenameOfSavedSmartFolderFromSmartList(smartList, desktop.path());
    EXPECT_EQ(path, desktop.filePath("Unread:New-1.savedSearch"));
    const QByteArray expected = smartList->spotlightXMLWithMediaType(library.document->spotlightMediaType()).toUtf8();
    // contents() also returns nothing for a missing file, so an empty expectation would let the
    // comparison pass without a file.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(contents(path), expected);

    // Without a list or a folder there is no path to return, and the result is empty.
    EXPECT_TRUE(window->filenameOfSavedSmartFolderFromSmartList(nullptr, desktop.path()).isEmpty());
    EXPECT_TRUE(window->filenameOfSavedSmartFolderFromSmartList(smartList, QString()).isEmpty());
}

TEST_F(DesktopCommands, OnlyASelectedSmartListIsSavedToTheDesktop)
{
    // Here -1 stands for no selection at all; rows 0 and 1 are not smart lists.
    for (int row : {-1, 0, 1}) {
        if (row < 0)
            window->itemListsTableView()->clearSelection();
        else
            window->itemListsTableView()->selectRow(row);
        EXPECT_TRUE(window->saveSmartListAsSmartFolder().isEmpty()) << row;
    }
    EXPECT_TRUE(desktopFiles().isEmpty());
    window->itemListsTableView()->selectRow(3);
    EXPECT_EQ(window->saveSmartListAsSmartFolder(), desktop.filePath("With The.savedSearch"));
    // Saving the same list again must not overwrite the first file, so it gets the next free
    // number.
    EXPECT_EQ(window->saveSmartListAsSmartFolder(), desktop.filePath("With The-1.savedSearch"));
    // The numbered file comes first because "-" sorts before the "." that follows the plain name.
    EXPECT_EQ(desktopFiles(), QStringList({"With The-1.savedSearch", "With The.savedSearch"}));
}

TEST_F(DesktopCommands, ShowInFinderRevealsThePackage)
{
    auto workspace = std::make_unique<FakeWorkspace>();
    // The window takes over the workspace in the move below, so the plain pointer is kept to read
    // what was revealed.
    FakeWorkspace *fake = workspace.get();
    window->setWorkspace(std::move(workspace));
    EXPECT_TRUE(*window->validateMenuItem(2012));
    window->showInFinder();
    EXPECT_EQ(fake->revealed, QStringList({library.document->packagePath()}));
}

TEST(AllLibrariesSavedSearch, IsOneLineOfPropertyListWithTheFourKinds)
{
    const QString kind = QStringLiteral("Vellumo 2 Book Library");
    EXPECT_TRUE(VLAllLibrariesSavedSearch::rawQuery().startsWith(
        "((((kMDItemContentTypeTree = \"" + kind + "*\"cdwt)) || ((kMDItemKind = \"" + kind + "*\"cdwt))) || ((("))
        << VLAllLibrariesSavedSearch::rawQuery().toStdString();
    EXPECT_TRUE(VLAllLibrariesSavedSearch::rawQuery().endsWith("Comic Library*\"cdwt))))"));
    // Each of the four kinds joins two conditions with one " || ", and three more join the kinds:
    // 4 + 3 = 7.
    EXPECT_EQ(VLAllLibrariesSavedSearch::rawQuery().count(" || "), 7);

    const QByteArray text = VLAllLibrariesSavedSearch::text();
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE plist PUBLIC "
                                "\"-//Apple//DTD PLIST 1.0//EN\""));
    EXPECT_TRUE(text.contains("<plist version=\"1.0\"><dict><key>CompatibleVersion</key><integer>1</integer>"
                              "<key>RawQuery</key><string>"
        + VLAllLibrariesSavedSearch::rawQuery().toUtf8() + "</string><key>RawQueryDict</key><dict>"));
    EXPECT_TRUE(text.contains("<key>displayValues</key><array><string>Kind</string><string>is</string>"
                              "<string>other</string><string>Vellumo 2 Movie Library</string></array>"
                              "<key>rowType</key><integer>0</integer><key>subrows</key><array/></dict>"));
    EXPECT_TRUE(text.endsWith("<key>FXScopeArrayOfPaths</key><array><string>kMDQueryScopeComputer</string>"
                              "</array></dict></dict></plist>"));

    // Well formed, with the four kinds' rows in the one slice.
    QXmlStreamReader reader(text);
    int kinds = 0;
    // atEnd() is also true once the reader meets an error, so hasError() is checked afterwards to
    // tell a finished document from a broken one.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters() && VLAllLibrariesSavedSearch::kindTexts().contains(reader.text().toString()))
            ++kinds;
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_EQ(kinds, 4);
}

} // namespace
