/*
 * Checks that what a document derives from its items stays in step with them: smart list
 * membership, the main caches over the whole library, the sub caches over one selected row, and
 * the filter counts read from either. The fixture opens a stored package and adds books in memory.
 * Adding a book there refreshes nothing, so each test calls the update method it is about and
 * compares the result, in places with that of a full rebuild.
 */
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "DocumentTestHelpers.h"
#include "LibraryPackage.h"
#include "document/VLDocument.h"
#include "document/VLDocumentValueCache.h"
#include "document/VLDocumentWindow.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLSmartList.h"
#include "model/VLSmartListRule.h"
#include "platform/VLAddressBook.h"
#include "platform/VLLocalizedString.h"

namespace {

// A book library with items, a smart list of the titles containing "Dune" and an ordinary list.
class DocumentCaches : public ::testing::Test
{
protected:
    void SetUp() override
    {
        document = package.open();
        ASSERT_NE(document->mainList(), nullptr);
        smartList = context().insertNewObject<VLSmartList>(VLSmartList::entityName);
        smartList->setQualifiers({QVariantMap {{VLRuleKey::lhs, "title"}, {VLRuleKey::lhsKey, "title"},
            {VLRuleKey::type, VLRuleType::text}, {VLRuleKey::op, VLRuleOperator::contains}, {VLRuleKey::toMany, 0},
            {VLRuleKey::rhs, QVariantMap {{VLRuleKey::value, "Dune"}}}}});
        smartList->setValue(VLSmartList::andOrFlagKey, false);
        plainList = VLList::createInManagedObjectContext(context(), 1);
        // The order fixes the row numbers the tests pass: the main list is row 0, the smart list
        // row 1 and the plain list row 2.
        document->setItemLists({smartList, plainList});
    }

    VLManagedObjectContext &context() { return *document->managedObjectContext(); }

    VLItem *addBook(const QString &title, const QString &genre = QString())
    {
        auto *book = context().insertNewObject<VLItem>("VLBook");
        context().registerObject("VLBook", book);
        book->setValue("title", title);
        // A null genre leaves the attribute unset instead of storing an empty text; the filter
        // count test needs such a book.
        if (!genre.isNull())
            book->setValue("genre", genre);
        // Appends at the end and goes past enterNewItems, which puts items at the front and also
        // updates smart lists and caches.
        document->mainList()->setItemOids(document->mainList()->itemOids() + QStringList {book->oid()});
        return book;
    }

    // Declared before the document so that it is destroyed after it: the temporary folder has to
    // outlast the document opened from it.
    LibraryPackage package;
    std::unique_ptr<VLDocument> document;
    VLSmartList *smartList = nullptr;
    VLList *plainList = nullptr;
};

TEST_F(DocumentCaches, SmartListMembersFollowTheirItems)
{
    VLItem *older = addBook("Dune Messiah");
    smartList->setItemOids({older->oid()});
    VLItem *dune = addBook("Dune");
    VLItem *emma = addBook("Emma");
    plainList->setItemOids({emma->oid(), dune->oid()});
    // Created after the lists are filled, so that only announcements made by the update calls are
    // recorded.
    VLDocumentTest::NotificationRecorder updates(VLList::listUpdatedNotification);

    document->updateSmartListsWithItem(dune);
    // A new member goes in front of the existing ones.
    EXPECT_EQ(smartList->itemOids(), (QStringList {dune->oid(), older->oid()}));
    EXPECT_EQ(updates.objects, QVariantList {smartList->oid()});

    // Still belonging, or still not: no change and no announcement.
    updates.objects.clear();
    document->updateSmartListsWithItems({dune, emma, older});
    EXPECT_EQ(smartList->itemOids(), (QStringList {dune->oid(), older->oid()}));
    EXPECT_TRUE(updates.objects.isEmpty());

    // Neither new title contains "Dune", so both members have to leave in the next call.
    dune->setValue("title", "Persuasion");
    older->setValue("title", "Mansfield Park");
    document->updateSmartListsWithItems({dune, older});
    EXPECT_TRUE(smartList->itemOids().isEmpty());
    // A list that several items leave at once is written, and announced, once.
    EXPECT_EQ(updates.objects, QVariantList {smartList->oid()});
    // Membership of an ordinary list does not depend on titles, so the renamed book stays where it
    // was put.
    EXPECT_EQ(plainList->itemOids(), (QStringList {emma->oid(), dune->oid()}));

    updates.objects.clear();
    document->updateSmartListsWithItem(nullptr);
    document->updateSmartListsWithItems({});
    EXPECT_TRUE(updates.objects.isEmpty());
}

TEST_F(DocumentCaches, MainCachesAddPeopleAndLanguages)
{
    QTemporaryDir folder;
    QFile cards(folder.filePath("people.vcf"));
    ASSERT_TRUE(cards.open(QIODevice::WriteOnly));
    // The cards are out of order and differ in case on purpose. A case-sensitive sort would put
    // "Zoe Adams" before "anna Berg", because capitals come first; the cache is expected to ignore
    // case.
    cards.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Adams;Zoe;;;\r\nFN:Zoe Adams\r\nEND:VCARD\r\n"
                "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;anna;;;\r\nFN:anna Berg\r\nEND:VCARD\r\n");
    cards.close();
    VLDocument::loadPeopleFromAddressBook(VLAddressBook(folder.path()));
    VLItem *book = addBook("Dune", "Fiction");
    book->setValue("language", "English");
    // Only the original language is set here, so "German" shows that allLanguages gathers both
    // language attributes.
    addBook("Emma", "Classic")->setValue("originalLanguage", "German");
    document->updateMainCaches();

    const QVariantMap cache = document->cacheDictionary();
    EXPECT_EQ(cache.value("genre").toList(), (QVariantList {"Classic", "Fiction"}));
    EXPECT_EQ(cache.value("personName").toStringList(), (QStringList {"anna Berg", "Zoe Adams"}));
    EXPECT_EQ(cache.value("allLanguages").toStringList(), (QStringList {"English", "German"}));
    EXPECT_EQ(document->tagDictionary().value("genre").toList().size(), 2);
    EXPECT_FALSE(document->subCacheDictionary().contains("personName"));
    QTemporaryDir nobody;
    // The people are loaded through a static method and outlive this document, so an empty folder
    // is read to leave none of them to later tests.
    VLDocument::loadPeopleFromAddressBook(VLAddressBook(nobody.path()));
}

TEST_F(DocumentCaches, SubCachesCoverTheSelectedList)
{
    VLItem *dune = addBook("Dune", "Fiction");
    addBook("Emma", "Classic");
    plainList->setItemOids({dune->oid()});

    document->updateSubCaches(2);
    EXPECT_EQ(document->subCacheDictionary().value("genre").toList(), QVariantList {"Fiction"});
    EXPECT_FALSE(document->subCacheDictionary().contains("allLanguages"));
    const QVariantMap tags = document->subTagDictionary();

    // Selecting row 0 empties the dictionary handed out, but the tags and the counts behind it
    // stay those of row 2: Fiction is still counted once.
    document->updateSubCaches(0);
    EXPECT_TRUE(document->subCacheDictionary().value("genre").toList().isEmpty());
    EXPECT_EQ(document->subTagDictionary(), tags);
    EXPECT_EQ(document->subCache().count("genre", "Fiction"), 1);
}

TEST_F(DocumentCaches, FilterCountsComeFromTheCacheOfTheSelectedRow)
{
    VLItem *dune = addBook("Dune", "Fiction");
    addBook("Emma", "Classic");
    addBook("Untitled");
    plainList->setItemOids({dune->oid()});
    document->updateMainCaches();
    document->updateSubCaches(2);

    // Filters are looked up by their localized title, so the test has to translate it in the same
    // way.
    const QString genre = VLLocalizedString("Genre");
    // The first number counts the books without a genre, the others follow the sorted genres. The
    // library gives 1 for "Untitled", 1 for Classic and 1 for Fiction; the plain list holds only
    // "Dune" and gives 0 and 1. "max" is the largest of them.
    EXPECT_EQ(document->filterCountDictionary(genre, 0),
        (QVariantMap {{"array", QVariantList {1, 1, 1}}, {"max", 1}, {"type", "text"}}));
    EXPECT_EQ(document->filterCountDictionary(genre, 2),
        (QVariantMap {{"array", QVariantList {0, 1}}, {"max", 1}, {"type", "text"}}));
    EXPECT_TRUE(document->filterCountDictionary("No such title", 0).isEmpty());
}

TEST_F(DocumentCaches, AnEditedItemIsTakenIntoTheMainCaches)
{
    VLItem *dune = addBook("Dune", "Fiction");
    // Shares the old genre of "Dune", so Fiction must survive in the cache when "Dune" moves to
    // another genre.
    addBook("Emma", "Fiction");
    document->updateMainCaches();

    dune->setValue("genre", "Science fiction");
    VLItem *added = addBook("Persuasion", "Classic");
    document->updateMainCachesWithItems({dune->oid(), added->oid()});
    // A copy taken before the rebuild, which then serves as the reference for the item-by-item
    // update.
    const QVariantMap updated = document->cacheDictionary();
    document->updateMainCaches();
    EXPECT_EQ(updated, document->cacheDictionary());
    EXPECT_EQ(updated.value("genre").toList(), (QVariantList {"Classic", "Fiction", "Science fiction"}));
}

// Counts what the library asks of its window.
class CountingWindow : public VLDocumentWindow
{
public:
    void refresh() override { ++refreshes; }
    void doneAddingVideoScannedItem() override { }

    int refreshes = 0;
};

TEST_F(DocumentCaches, EnteredItemsJoinTheLibraryAtOnce)
{
    VLItem *older = addBook("Emma", "Classic");
    document->updateMainCaches();
    // Forgets the changes made while setting up, so that the edited state below can only come from
    // enterNewItems.
    document->clearChangeCount();
    CountingWindow window;
    document->setDocumentWindow(&window);

    // Nothing to enter changes nothing.
    document->enterNewItems({});
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(window.refreshes, 0);

    // Creates the items without entering them: they are in no list and not yet among the inserted
    // oids.
    VLItem *dune = document->itemFromAttributeDictionary({{"title", "Dune"}, {"genre", "Science fiction"}});
    VLItem *persuasion = document->itemFromAttributeDictionary({{"title", "Persuasion"}, {"genre", "Classic"}});
    auto *album = context().insertNewObject<VLItem>("VLAlbum");
    ASSERT_TRUE(dune && persuasion && album);
    VLDocumentTest::NotificationRecorder updates(VLList::listUpdatedNotification);

    // The null entry and the album must be passed over without stopping the book behind them from
    // being entered.
    document->enterNewItems({dune, nullptr, album, persuasion});

    // Each at the front in turn, as entering them one by one would leave them.
    EXPECT_EQ(document->mainList()->itemOids(), (QStringList {persuasion->oid(), dune->oid(), older->oid()}));
    EXPECT_EQ(document->itemForOid(dune->oid()), dune);
    EXPECT_EQ(document->itemForOid(persuasion->oid()), persuasion);
    // "Emma" is missing here because addBook put it into the list directly.
    EXPECT_EQ(document->oidsInserted(), (QSet<QString> {dune->oid(), persuasion->oid()}));
    EXPECT_EQ(smartList->itemOids(), QStringList {dune->oid()});
    // The main list and the smart list are each announced once.
    EXPECT_EQ(updates.objects, (QVariantList {document->mainList()->oid(), smartList->oid()}));
    EXPECT_TRUE(document->isDocumentEdited());
    EXPECT_EQ(window.refreshes, 1);
    // The caches took in the items as a rebuild would have.
    const QVariantMap entered = document->cacheDictionary();
    document->updateMainCaches();
    EXPECT_EQ(entered, document->cacheDictionary());
    EXPECT_EQ(entered.value("genre").toList(), (QVariantList {"Classic", "Science fiction"}));
    // An item of another kind stays out of the book library.
    EXPECT_FALSE(document->mainList()->itemOids().contains(album->oid()));
    // The window is a local variable and the document belongs to the fixture, so the document must
    // let go of it before it is destroyed.
    document->setDocumentWindow(nullptr);
}

} // namespace
