/*
 * Checks the search for items in no list, the search for items that share an identifying value,
 * and the storing of chosen export keys. Each find command is started on the window, adds a list
 * to the end of the document's lists, fills it with oids in library order and selects it in the
 * sidebar, so the tests look at the newest list. The duplicate search is also run directly on
 * made-up oids, with a function that supplies the values.
 */
#include <QFile>
#include <QHash>
#include <gtest/gtest.h>

#include "WindowLibrary.h"
#include "platform/VLPropertyList.h"
#include "window/VLLibraryMaintenance.h"

namespace {

// The items have no names of their own here: the test calls them o0, o1 and so on by their place
// in values.
struct DuplicateCase
{
    const char *name;
    // One entry per item: its value for each key, in the keys' order.
    QList<QStringList> values;
    QStringList keys;
    QStringList expected;
};

TEST(LibraryMaintenanceDuplicates, GroupsByExactNonBlankValueUnderEachKey)
{
    // One shared value under one key is enough. In "second key" the upc values 1, 2 and 3 differ,
    // but o0 and o2 both have "a" under gcdn. Values of nothing but white space count as blank.
    const QList<DuplicateCase> cases {
        {"same code", {{"0123456789"}, {"0123456789"}, {"0987654321"}}, {"isbn"}, {"o0", "o1"}},
        {"blanks match nothing", {{""}, {"  "}, {"\n"}, {""}}, {"isbn"}, {}},
        {"case counts", {{"012345678X"}, {"012345678x"}}, {"isbn"}, {}},
        // A case-blind order may put the lower-case one between the two equal codes.
        {"equal codes apart", {{"123X"}, {"123x"}, {"123X"}}, {"isbn"}, {"o0", "o2"}},
        {"second key", {{"1", "a"}, {"2", "b"}, {"3", "a"}}, {"upc", "gcdn"}, {"o0", "o2"}},
        {"three alike", {{"7"}, {"7"}, {"7"}}, {"isbn"}, {"o0", "o1", "o2"}},
    };
    for (const DuplicateCase &test : cases) {
        QStringList oids;
        QHash<QString, QStringList> byOid;
        for (qsizetype index = 0; index < test.values.size(); ++index) {
            oids.append(QStringLiteral("o%1").arg(index));
            byOid.insert(oids.last(), test.values.at(index));
        }
        // The search gets its values through this function alone, so no document is needed. A
        // key's place in test.keys picks the value within the item's entry.
        const QStringList found = VLLibraryMaintenance::duplicateOids(oids, test.keys,
            [&](const QString &oid, const QString &key) { return byOid.value(oid).value(test.keys.indexOf(key)); });
        EXPECT_EQ(found, test.expected) << test.name;
    }
}

class LibraryMaintenance : public ::testing::Test
{
protected:
    QStringList mainOids() const { return library.document->mainList()->itemOids(); }
    // Holds right after a find command, which adds its list at the end.
    VLList *newestList() const { return library.document->itemLists().last(); }

    WindowLibrary library;
    VLLibraryWindow *window = nullptr;
};

TEST_F(LibraryMaintenance, FindUnlistedCountsSmartListMembersAsListedAndSelectsTheNewList)
{
    window = library.open();
    ASSERT_NE(window, nullptr);
    const QStringList oids = mainOids();
    // "Dune" is only in the smart list.
    VLList *smart = library.list(QStringLiteral("With The"));
    smart->setItemOids({oids.at(6)});
    // Emptied, so that this list keeps none of its members out of the result.
    library.list(QStringLiteral("To Read"))->setItemOids({});
    // Counted before the command, to show that it adds exactly one list.
    const qsizetype before = library.document->itemLists().size();

    window->findUnlisted();

    ASSERT_EQ(library.document->itemLists().size(), before + 1);
    VLList *unlisted = newestList();
    EXPECT_EQ(unlisted->value(VLList::nameKey).toString(), "Unlisted");
    QStringList expected = oids;
    // Item 6 is listed through the smart list alone; 0, 4 and 7 are in lists that this test leaves
    // as they were.
    for (const QString &listed : {oids.at(0), oids.at(4), oids.at(7), oids.at(6)})
        expected.removeAll(listed);
    EXPECT_EQ(unlisted->itemOids(), expected);
    // Row 0 is the main list and the earlier lists fill rows 1 to before, which puts the new one
    // in row before + 1.
    EXPECT_EQ(window->selectedListRow(), int(before + 1));
    EXPECT_EQ(window->displayedOids(), expected);
    EXPECT_TRUE(library.document->isDocumentEdited());
}

TEST_F(LibraryMaintenance, FindUnlistedMakesAnEmptyListWhenEveryItemIsListed)
{
    window = library.open();
    ASSERT_NE(window, nullptr);
    // One list that holds the whole library leaves nothing unlisted.
    library.list(QStringLiteral("To Read"))->setItemOids(mainOids());

    window->findUnlisted();

    EXPECT_EQ(newestList()->value(VLList::nameKey).toString(), "Unlisted");
    // An empty result still gives a new list, and the window still selects it.
    EXPECT_TRUE(newestList()->itemOids().isEmpty());
    EXPECT_EQ(window->selectedListRow(), int(library.document->itemLists().size()));
    EXPECT_TRUE(window->displayedOids().isEmpty());
}

TEST_F(LibraryMaintenance, FindDuplicatesInABookLibrary)
{
    window = library.open();
    ASSERT_NE(window, nullptr);
    const QStringList oids = mainOids();
    // Just the first two match. The next two are blank, and the last two differ in the case of
    // their final letter.
    const QStringList isbns {"0123456789", "0123456789", "", "  ", "012345678X", "012345678x"};
    for (qsizetype index = 0; index < isbns.size(); ++index)
        library.document->itemForOid(oids.at(index))->setValue(QStringLiteral("isbn"), isbns.at(index));

    window->findDuplicates();

    EXPECT_EQ(newestList()->value(VLList::nameKey).toString(), "Duplicates");
    EXPECT_EQ(newestList()->itemOids(), (QStringList {oids.at(0), oids.at(1)}));
    EXPECT_EQ(window->selectedListRow(), int(library.document->itemLists().size()));
    EXPECT_TRUE(library.document->isDocumentEdited());
}

TEST(LibraryMaintenanceComics, FindDuplicatesFindsComicsSharingAnIssueIdButNoBarcode)
{
    WindowLibrary library(VLDocumentKind::comic());
    VLLibraryWindow *window = library.open();
    ASSERT_NE(window, nullptr);
    const QStringList oids = library.document->mainList()->itemOids();
    library.document->itemForOid(oids.at(2))->setValue(QStringLiteral("gcdn"), QStringLiteral("12345"));
    // The upc values differ, 111 against 222, so the shared gcdn must be enough to bring the two
    // comics together.
    library.document->itemForOid(oids.at(2))->setValue(QStringLiteral("upc"), QStringLiteral("111"));
    library.document->itemForOid(oids.at(5))->setValue(QStringLiteral("gcdn"), QStringLiteral("12345"));
    library.document->itemForOid(oids.at(5))->setValue(QStringLiteral("upc"), QStringLiteral("222"));

    window->findDuplicates();

    EXPECT_EQ(library.document->itemLists().last()->itemOids(), (QStringList {oids.at(2), oids.at(5)}));
}

TEST_F(LibraryMaintenance, ChosenKeysInAnotherOrderLeaveTheDisplaySettingsFileAlone)
{
    window = library.open();
    ASSERT_NE(window, nullptr);
    VLDocument &document = *library.document;
    const QString displayFile = library.package.filePath(VLDocument::displayFileName);

    // The answer is true when the stored keys change, and the new ones are already in the file
    // when the call returns.
    EXPECT_TRUE(VLLibraryMaintenance::storeChosenKeys(document, VLDocument::fileExportKeysKey, {"title", "isbn"}));
    EXPECT_EQ(document.fileExportKeys(), (QStringList {"title", "isbn"}));
    const QVariantMap written = VLPropertyList::fromFile(displayFile).toMap();
    EXPECT_EQ(written.value(VLDocument::fileExportKeysKey).toStringList(), (QStringList {"title", "isbn"}));

    // With the file gone, any later write would show as a new file.
    ASSERT_TRUE(QFile::remove(displayFile));
    // The same keys in another order count as no change: the answer is false, nothing is written,
    // and the document keeps title before isbn.
    EXPECT_FALSE(VLLibraryMaintenance::storeChosenKeys(document, VLDocument::fileExportKeysKey, {"isbn", "title"}));
    EXPECT_FALSE(QFile::exists(displayFile));
    EXPECT_EQ(document.fileExportKeys(), (QStringList {"title", "isbn"}));
}

} // namespace
