// How long the library document takes to rebuild its main value caches, next to reading the same
// attribute values straight from the loaded items in the same run, and how long one edited item
// takes to be taken into the caches, in a large library and in a small one.
//
//     bench_value_caches [items]      (default 100000)
//
// The library is a book library whose items carry values in every group of cacheable attributes
// (texts, numbers, truth values), with a few hundred distinct values per attribute as a real
// library has. The edit changes one item's genre and year to values no other item has, then back,
// and hands the item to the incremental update each time.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "BenchSupport.h"
#include "document/VLDocument.h"
#include "document/VLDocumentFilters.h"
#include "document/VLDocumentValueCache.h"
#include "model/VLItem.h"
#include "model/VLList.h"

namespace {

double seconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

std::unique_ptr<VLDocument> makeLibrary(const QString &folder, int items)
{
    return openBookLibrary(folder, items, [](VLItem &book, int index) {
        book.setValue(QStringLiteral("title"), QStringLiteral("Book number %1").arg(index));
        book.setValue(QStringLiteral("genre"), QStringLiteral("Genre %1").arg(index % 300));
        book.setValue(QStringLiteral("series"), QStringLiteral("Series %1").arg(index % 500));
        book.setValue(QStringLiteral("location"), QStringLiteral("Shelf %1").arg(index % 40));
        book.setValue(QStringLiteral("format"), index % 2 ? QStringLiteral("Hardcover") : QStringLiteral("Paperback"));
        book.setValue(QStringLiteral("language"), index % 3 ? QStringLiteral("English") : QStringLiteral("German"));
        book.setValue(QStringLiteral("year"), 1900 + index % 120);
        book.setValue(QStringLiteral("rating"), index % 6);
        book.setValue(QStringLiteral("copies"), 1 + index % 3);
        book.setValue(QStringLiteral("isOwned"), index % 4 != 0);
        book.setValue(QStringLiteral("isSigned"), index % 50 == 0);
    });
}

// Every cacheable attribute of every item of the main list, read and kept nowhere.
double readValues(const VLDocument &document)
{
    const QStringList keys = document.filterTables()->cacheableAttributes().all;
    QElapsedTimer timer;
    timer.start();
    qint64 present = 0;
    for (const QString &oid : document.mainList()->itemOids()) {
        const VLItem *item = document.itemForOid(oid);
        for (const QString &key : keys)
            present += item->value(key).isValid();
    }
    const double taken = seconds(timer);
    if (present < 0)
        std::printf("%lld\n", static_cast<long long>(present));
    return taken;
}

double rebuild(VLDocument &document)
{
    QElapsedTimer timer;
    timer.start();
    document.updateMainCaches();
    return seconds(timer);
}

// The time of one edit's update, averaged.
double edits(VLDocument &document, int rounds)
{
    const QStringList oids = document.mainList()->itemOids();
    VLItem *item = document.itemForOid(oids.at(oids.size() / 2));
    const QVariant genre = item->value(QStringLiteral("genre"));
    const QVariant year = item->value(QStringLiteral("year"));
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < rounds; ++round) {
        const bool changed = round % 2 == 0;
        item->setValue(QStringLiteral("genre"), changed ? QStringLiteral("A genre of its own") : genre);
        item->setValue(QStringLiteral("year"), changed ? QVariant(3000) : year);
        document.updateMainCachesWithItems({item->oid()});
    }
    return seconds(timer) / rounds;
}

double best(const std::function<double()> &run, int times)
{
    double fastest = run();
    for (int time = 1; time < times; ++time)
        fastest = std::min(fastest, run());
    return fastest;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int items = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    const int smallItems = 1000;
    QTemporaryDir folder;

    auto large = makeLibrary(folder.path(), items);
    auto small = makeLibrary(folder.path(), smallItems);

    const double read = best([&] { return readValues(*large); }, 3);
    const double rebuilt = best([&] { return rebuild(*large); }, 3);
    rebuild(*small);
    constexpr int rounds = 2000;
    const double editLarge = best([&] { return edits(*large, rounds); }, 3);
    const double editSmall = best([&] { return edits(*small, rounds); }, 3);

    std::printf("library of %d books, %lld cacheable attributes\n", items,
        static_cast<long long>(large->filterTables()->cacheableAttributes().all.size()));
    std::printf("baseline: reading every cached attribute of every item  %9.3f ms\n", read * 1e3);
    std::printf("full rebuild of the main caches                         %9.3f ms  ratio %.2f (goal <= 5)\n",
        rebuilt * 1e3, rebuilt / read);
    std::printf("one edit's update, %6d books                         %9.3f us\n", smallItems, editSmall * 1e6);
    std::printf("one edit's update, %6d books                         %9.3f us  ratio %.2f to the small library\n",
        items, editLarge * 1e6, editLarge / editSmall);
    std::printf("one edit's update against a full rebuild: %.5f\n", editLarge / rebuilt);
    return 0;
}
