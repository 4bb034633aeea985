// 1,000 codes through the scan window into a library of 100,000 books: "later" (items made at the
// next tick) and "now" (looked up on a site that answers at once), against making the same items
// with the document's calls and one cache update; and the same codes into a library of 1,000 books,
// so that the cost of a code can be compared across library sizes. Each figure is the median of five
// runs, each on the library freshly opened from its package.
//
//   bench_scan_window [large-library-size]
//
// Goals: each way within 2x of its baseline; a code in the large library within 1.5x of its cost in
// the small one.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "InstantCatalogue.h"
#include "ScriptedFetcher.h"
#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "document/VLFetcherRegistry.h"
#include "fetch/VLFetcher.h"
#include "fetch/VLFetcherFamilies.h"
#include "model/VLAttributeKeys.h"
#include "model/VLFetcherFactory.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "platform/VLUserDefaults.h"
#include "platform/store/VLLocalTime.h"
#include "scan/VLScanWindowController.h"
#include "widgets/VLPopUpButton.h"

namespace {

constexpr int codeCount = 1000;
constexpr int runs = 5;

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// A book library package of `items` books under `folder`, saved once for the runs that open it.
QString makePackage(const QString &folder, int items)
{
    int index = 0;
    QString error;
    const QString package = makeBookPackage(
        QDir(folder).filePath(QStringLiteral("Bench%1.vlbooklib").arg(items)), items, {},
        [&](VLItem &book) {
            book.setValue(VLAttributeKey::title, QStringLiteral("Book number %1").arg(index));
            book.setValue(QStringLiteral("genre"), QStringLiteral("Genre %1").arg(index % 300));
            book.setValue(QStringLiteral("year"), 1900 + index % 120);
            ++index;
        },
        &error);
    if (package.isEmpty())
        fail(QStringLiteral("cannot make the library: %1").arg(error));
    return package;
}

// The library as the program opens it: read from its package, its caches built. A library made in
// memory would differ in what matters here, such as the room its main list keeps for new items.
std::unique_ptr<VLDocument> openLibrary(const QString &package)
{
    auto document = openLibraryPackage(package);
    document->reloadDefaults();
    document->updateMainCaches();
    return document;
}

// What an item holds, apart from its identifier.
QVariantMap heldValues(const VLItem &item)
{
    QVariantMap values = item.dictionary();
    values.remove(QStringLiteral("oid"));
    return values;
}

// What the newest item of the library, which the last code became, holds.
QVariantMap newestValues(const VLDocument &document)
{
    const VLItem *item = document.itemForOid(document.mainList()->itemOids().value(0));
    return item ? heldValues(*item) : QVariantMap();
}

// The baseline: the same items made and entered by the document's own calls, in one go, in the library
// freshly opened; each item is its code and what a site `found` for it. Answers the values of the item
// of the last code in `newest`.
double documentCalls(const QString &package, const QStringList &codes, const QVariantMap &found, QVariantMap *newest)
{
    const std::unique_ptr<VLDocument> library = openLibrary(package);
    VLDocument &document = *library;
    QElapsedTimer timer;
    timer.start();
    QList<VLItem *> items;
    for (const QString &code : codes) {
        QVariantMap attributes = found;
        attributes.insert(VLAttributeKey::isbn, code);
        items << document.itemFromAttributeDictionary(attributes);
    }
    document.enterNewItems(items);
    const double elapsed = milliseconds(timer);
    *newest = newestValues(document);
    if (*newest != heldValues(*items.constLast()))
        fail(QStringLiteral("the newest item is not the last one made"));
    return elapsed;
}

// The codes through a scan window aimed at the library freshly opened, until the last has become an
// item, which must hold what the baseline's item of the same code holds (its `expected` values).
double scanned(const QString &package, const QStringList &codes, VLScanWindowController::SearchChoice choice,
    const QVariantMap &expected)
{
    const std::unique_ptr<VLDocument> library = openLibrary(package);
    VLDocument &document = *library;
    VLScanWindowController window;
    window.handleDocumentChange(&document);
    window.prepareForFetching();
    window.addNowLaterPopUpButton()->setCurrentIndex(choice);
    const qsizetype before = document.mainList()->itemOids().size();
    QElapsedTimer timer;
    timer.start();
    for (const QString &code : codes)
        window.addCode(code);
    const QDeadlineTimer deadline(600000);
    while ((window.moreCodesToFetch() || window.isFetching()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double elapsed = milliseconds(timer);
    if (document.mainList()->itemOids().size() != before + codes.size())
        fail(QStringLiteral("%1 of %2 codes became items")
                 .arg(document.mainList()->itemOids().size() - before)
                 .arg(codes.size()));
    if (newestValues(document) != expected)
        fail(QStringLiteral("the window's items are not those the document's calls make"));
    return elapsed;
}

struct Figures
{
    double laterBaseline = 0;
    double later = 0;
    double nowBaseline = 0;
    double now = 0;
};

Figures measure(const QString &folder, int items, const QStringList &codes)
{
    const QString package = makePackage(folder, items);
    std::vector<double> laterBaseline;
    std::vector<double> later;
    std::vector<double> nowBaseline;
    std::vector<double> now;
    // In turn, so that a way and its baseline meet the machine in the same state. "Later" makes items
    // of their codes alone; "now" adds what the catalogue answered.
    for (int run = 0; run < runs; ++run) {
        QVariantMap expected;
        laterBaseline.push_back(documentCalls(package, codes, {}, &expected));
        later.push_back(scanned(package, codes, VLScanWindowController::searchLater, expected));
        nowBaseline.push_back(documentCalls(package, codes, InstantCatalogue::answer(), &expected));
        now.push_back(scanned(package, codes, VLScanWindowController::searchNow, expected));
    }
    return {median(laterBaseline), median(later), median(nowBaseline), median(now)};
}

} // namespace

int main(int argc, char **argv)
{
    // The process starts as the application does.
    VLLocalTime::nameSystemZoneFile();
    QTemporaryDir home;
    InstantCatalogue::useOwnHome(home);
    QApplication application(argc, argv);
    const int large = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    InstantCatalogue::start();
    VLScanWindowController::setFetchInterval(std::chrono::milliseconds(1));

    QTemporaryDir folder;
    const QStringList codes = isbn10s(codeCount, 7919);
    const Figures big = measure(folder.path(), large, codes);
    const Figures small = measure(folder.path(), 1000, codes);

    std::printf("%d codes into a library of %d books:\n", codeCount, large);
    std::printf("  \"later\" %9.1f ms, the document's calls %9.1f ms: %.2fx (goal 2x)\n", big.later, big.laterBaseline,
        big.later / big.laterBaseline);
    std::printf("  \"now\"   %9.1f ms, the document's calls %9.1f ms: %.2fx (goal 2x)\n", big.now, big.nowBaseline,
        big.now / big.nowBaseline);
    std::printf("%d codes into a library of 1000 books:\n", codeCount);
    std::printf("  \"later\" %9.1f ms, the document's calls %9.1f ms\n", small.later, small.laterBaseline);
    std::printf("  \"now\"   %9.1f ms, the document's calls %9.1f ms\n", small.now, small.nowBaseline);
    std::printf("a code in %d against 1000 books: \"later\" %.2fx, \"now\" %.2fx (goal 1.5x)\n", large,
        big.later / small.later, big.now / small.now);
    return 0;
}
