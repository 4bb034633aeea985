#include <condition_variable>
#include <deque>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>

#include "QtPrinters.h"

#include "LibraryFixture.h"
#include "model/VLLibrarySnapshot.h"
#include "model/VLList.h"
#include "model/VLListDocument.h"
#include "model/VLListFilterIndex.h"
#include "platform/store/VLFetchRequest.h"

// The sharing export builds filter indexes on a thread of its own while the main thread goes on
// changing the library. These tests run both sides at once; under ThreadSanitizer (the "tsan"
// build) any touch of a live object or of the oid dictionary from the other thread is reported.

namespace {

const QString bookEntity = QStringLiteral("VLBook");

// A library document over a real library's context, answering as the document does for books: what
// the filter index reads comes from stored items, keyword records and role records.
class BookLibrary : public VLListDocument
{
public:
    explicit BookLibrary(VLManagedObjectContext &context)
        : m_context(context)
    {
        const QList<VLStoredObject *> found
            = context.fetch({VLList::entityName, VLFetchRequest::keyEquals(VLList::libraryFlagKey, 1)});
        m_mainList = found.size() == 1 ? dynamic_cast<VLList *>(found.first()) : nullptr;
    }

    // A new book, registered and put on the main list, as the document inserts one.
    VLItem *insertBook(const QVariantMap &values)
    {
        auto *book = m_context.insertNewObject<VLItem>(bookEntity);
        if (!book)
            return nullptr;
        m_context.registerObject(bookEntity, book);
        for (auto value = values.cbegin(); value != values.cend(); ++value)
            book->setValue(value.key(), value.value());
        m_mainList->addItem(*book);
        return book;
    }

    VLManagedObject *itemForOid(const QString &oid) const override
    {
        return m_context.objectForEntity(bookEntity, oid);
    }
    VLList *mainList() const override { return m_mainList; }
    QVariantMap cacheableAttributesDictionary() const override
    {
        const QStringList string = {"genre", "series", "publisher", "language", "lentToNameLastNameFirst"};
        const QStringList array = {"keywords", "authors"};
        const QStringList number = {"year", "rating", "copies"};
        const QStringList boolean = {"isLentOut", "isOwned"};
        return {{"string", string}, {"array", array}, {"number", number}, {"boolean", boolean},
            {"all", string + array + number + boolean}};
    }
    QString itemDescriptionStringForCount(qint64 count) const override { return QString::number(count); }

private:
    VLManagedObjectContext &m_context;
    VLList *m_mainList = nullptr;
};

// What the main thread hands the indexing thread: a list's oids and the values of its items.
struct Handed
{
    QStringList itemOids;
    VLLibrarySnapshot library;
};

// Work handed from one thread to another, in order; nothing (std::nullopt) ends it.
class Handover
{
public:
    void give(std::optional<Handed> work)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(work));
        }
        m_ready.notify_one();
    }

    std::optional<Handed> take()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_queue.empty(); });
        std::optional<Handed> work = std::move(m_queue.front());
        m_queue.pop_front();
        return work;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::optional<Handed>> m_queue;
};

struct Indexed
{
    QStringList itemOids;
    QVariantMap index;
};

QStringList oidsUnder(const QVariantMap &index, const QString &attribute)
{
    QStringList oids;
    for (const QVariant &oidsOfValue : index.value(VLListFilterIndex::oidKey).toMap().value(attribute).toMap())
        oids += oidsOfValue.toStringList();
    oids.sort();
    return oids;
}

QVariantMap bookValues(int round)
{
    const QStringList genres = {"Drama", "Poetry", "Fantasy", " ", "History"};
    QVariantMap values = {
        {"title", QStringLiteral("Book %1").arg(round)},
        {"genre", genres.at(round % genres.size())},
        // New names now and then, so that the main thread makes keyword and person records too.
        {"keywords", QVariantList {QStringLiteral("shelf %1").arg(round % 7), QStringLiteral("tag %1").arg(round)}},
        {"authors", QVariantList {QStringLiteral("Author %1").arg(round % 11)}},
        {"year", 1900 + round % 50},
        {"rating", round % 5},
    };
    if (round % 3 == 0)
        values.insert("lentToName", QStringLiteral("Borrower %1").arg(round % 4));
    return values;
}

TEST(FilterIndexAcrossThreads, IndexesBuiltFromHandedSnapshotsWhileTheMainThreadEditsTheLibrary)
{
    LibraryFixture library;
    BookLibrary document(*library.context);
    ASSERT_NE(document.mainList(), nullptr);
    // Enough rounds for the two threads to overlap many times; each round is bounded work, nothing
    // waits for a time.
    constexpr int rounds = 120;

    Handover handover;
    std::vector<Indexed> indexed;
    std::thread indexer([&handover, &indexed] {
        while (std::optional<Handed> work = handover.take())
            indexed.push_back({work->itemOids, VLListFilterIndex::filterDictionary(work->itemOids, work->library)});
    });

    QList<VLItem *> books;
    for (int round = 0; round < rounds; ++round) {
        VLItem *book = document.insertBook(bookValues(round));
        ASSERT_NE(book, nullptr);
        books.append(book);
        // An earlier book changes while the other thread may be indexing the values it had.
        VLItem *earlier = books.at(round / 2);
        earlier->setValue("genre", QStringLiteral("Changed %1").arg(round % 3));
        earlier->setValue("keywords", QVariantList {QStringLiteral("edited %1").arg(round)});

        const QStringList itemOids = document.mainList()->itemOids();
        handover.give(Handed {itemOids, VLLibrarySnapshot(document, itemOids)});
    }
    handover.give(std::nullopt);
    indexer.join();

    ASSERT_EQ(indexed.size(), size_t(rounds));
    for (const Indexed &each : indexed) {
        SCOPED_TRACE(each.itemOids.size());
        QStringList listed = each.itemOids;
        listed.sort();
        // Every item of the list is counted once under a flag, and once under a genre or as empty.
        EXPECT_EQ(oidsUnder(each.index, "isLentOut"), listed);
        EXPECT_EQ(oidsUnder(each.index, "genre"), listed);
    }
    // The last snapshot was taken after the last change: its index is the library's index now.
    EXPECT_EQ(indexed.back().index, document.mainList()->filterDictionaryFromDocument(document));
    EXPECT_EQ(indexed.back().index.value("authors").toStringList().size(), 11);
    EXPECT_EQ(indexed.back().index.value(VLListFilterIndex::personNameKey).toStringList().size(), 4);
}

TEST(FilterIndexAcrossThreads, ASnapshotOfARealLibraryHoldsNamesNotRecords)
{
    LibraryFixture library;
    BookLibrary document(*library.context);
    ASSERT_NE(document.mainList(), nullptr);
    const VLItem *book = document.insertBook(bookValues(3));
    ASSERT_NE(book, nullptr);
    const QStringList itemOids = document.mainList()->itemOids();
    const VLLibrarySnapshot snapshot(document, itemOids);

    // The names were read through the oid dictionary when the snapshot was taken; the snapshot
    // needs neither the dictionary nor the records afterwards.
    VLManagedObjectContext &context = *library.context;
    const auto dictionary = context.oidObjectDictionary();
    for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry) {
        for (const QString &oid : entry->keys())
            context.unregisterObject(entry.key(), oid);
    }
    const QVariantMap index = VLListFilterIndex::filterDictionary(itemOids, snapshot);
    EXPECT_EQ(index.value("keywords"), QVariant(QStringList({"shelf 3", "tag 3"})));
    EXPECT_EQ(index.value("authors"), QVariant(QStringList({"Author 3"})));
    EXPECT_EQ(index.value(VLListFilterIndex::personNameKey), QVariant(QStringList({"Borrower 3"})));
    EXPECT_EQ(oidsUnder(index, "genre"), itemOids);
}

} // namespace
