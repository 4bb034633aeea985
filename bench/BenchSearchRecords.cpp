// Search records must follow a save at the cost of the records that changed, and the search over
// all libraries must cost about what a plain scan of the texts costs:
// - after the records of a 10,000-book library are written, a save that changes 10 books updates
//   the records in at most 5 times the time of writing those 10 records alone;
// - a repeated search over 50,000 records takes at most 2 times a plain case-insensitive scan of the
//   same record texts held in memory;
// - naming the records of 8,000 books that share one title takes at most 10 times naming 800.
// Each pair is measured in the same run (best of several rounds) and the ratios are printed; the
// program ends with status 1 above any goal.
//
//     bench_search_records [books]      (default 10000; a smaller library for profiling)

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

#include "app/VLSearchRecordIndex.h"
#include "app/VLSearchRecordWriter.h"
#include "document/VLDocument.h"
#include "model/VLItem.h"
#include "model/VLLibraryModel.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLOid.h"
#include "platform/store/VLFetchRequest.h"
#include "platform/store/VLLocalTime.h"
#include "platform/store/VLObjectModel.h"

namespace {

int libraryItems = 10000;
constexpr int changedItems = 10;
constexpr int searchedRecords = 50000;
constexpr double saveGoal = 5;
constexpr double searchGoal = 2;
constexpr int rounds = 7;
constexpr int namedFew = 800;
constexpr int namedMany = 8000;
constexpr double namingGoal = 10;

[[noreturn]] void fail(const char *what, const QString &error = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(error));
    std::exit(1);
}

double bestOf(int count, const std::function<void()> &prepare, const std::function<void()> &measured)
{
    double best = std::numeric_limits<double>::max();
    for (int round = 0; round < count; ++round) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        measured();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// A book library whose main list holds the books in order.
QString makeLibrary(const QString &folder)
{
    const QString package = QDir(folder).filePath(QStringLiteral("Bench.vlbooklib"));
    QDir().mkpath(package);
    QString error;
    VLManagedObjectContext context;
    context.setDocumentPath(package);
    if (!VLLibraryModel::createEmptyStore(context.dataFilePath(), &error) || !context.openLibrary(&error))
        fail("cannot make the library:", error);
    QStringList oids;
    for (int index = 0; index < libraryItems; ++index) {
        auto *book = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
        book->setValue(QStringLiteral("title"), QStringLiteral("Book number %1").arg(index));
        book->setValue(QStringLiteral("isbn"), QStringLiteral("978%1").arg(index, 10, 10, QLatin1Char('0')));
        book->setValue(QStringLiteral("pages"), 100 + index % 700);
        oids.append(book->oid());
    }
    const auto lists = context.fetch({VLList::entityName, VLFetchRequest::keyEquals(VLList::libraryFlagKey, 1)});
    auto *mainList = lists.isEmpty() ? nullptr : dynamic_cast<VLList *>(lists.first());
    if (!mainList)
        fail("the library has no main list");
    mainList->setItemOids(oids);
    mainList->updateListData();
    if (!context.save(&error))
        fail("cannot save the library:", error);
    return package;
}

double measureSave(const QString &folder)
{
    const QString package = makeLibrary(folder);
    auto document = VLDocument::documentForPackage(package);
    QString error;
    if (!document || !document->openPackage(package, &error))
        fail("cannot open the library:", error);
    document->loadInitialObjects();
    const QString recordRoot = QDir(folder).filePath(QStringLiteral("Metadata/Vellumo"));
    VLSearchRecordWriter writer(recordRoot);
    QElapsedTimer timer;
    timer.start();
    writer.processSpotlightFiles(*document, {});
    std::printf("records of %d books written first in %.1f ms\n", libraryItems, double(timer.nsecsElapsed()) / 1e6);

    const QStringList oids = document->mainList()->itemOids();
    int round = 0;
    QVariantMap changes;
    QList<const VLItem *> changed;
    // Each round changes ten books: their titles (so that their records are renamed and the name
    // map is written again), or only their page counts (the records keep their names). The save of
    // the library is not measured, only what the records cost after it.
    const auto changeBooks = [&](bool titles) {
        ++round;
        changed.clear();
        for (int index = 0; index < changedItems; ++index) {
            VLItem *item = document->itemForOid(oids.at(index * (libraryItems / changedItems)));
            if (titles)
                item->setValue(QStringLiteral("title"), QStringLiteral("Changed %1-%2").arg(round).arg(index));
            else
                item->setValue(QStringLiteral("pages"), 100 + round);
            document->updateOid(item->oid());
            changed.append(item);
        }
        changes = document->oidChangeDictionary();
        if (!document->saveDocument(&error))
            fail("cannot save:", error);
    };
    const QDir records(QDir(recordRoot).filePath(QString::number(document->nodeID())));
    // The same ten records, built and written alone in the same folder under the names the writer
    // gives them: new files when the titles changed, the records there replaced when they did not.
    const auto writeAlone = [&] {
        for (const VLItem *item : changed) {
            VLSearchRecordWriter::writeFile(records.filePath(item->title() + QStringLiteral(".vlbook")),
                VLSearchRecordWriter::recordContent(*item, QStringLiteral("book"), QStringLiteral("Bench")).toUtf8());
        }
    };
    double worst = 0;
    for (const bool titles : {true, false}) {
        const auto change = [&] { changeBooks(titles); };
        const double save = bestOf(rounds, change, [&] { writer.processSpotlightFiles(*document, changes); });
        const double baseline = bestOf(rounds, change, writeAlone);
        const double ratio = save / baseline;
        std::printf(
            "save of %d books changed%s: records %.2f ms, the %d records alone %.2f ms, ratio %.2f (goal %.0f)\n",
            changedItems, titles ? " with their titles" : " but for their titles", save, changedItems, baseline, ratio,
            saveGoal);
        worst = std::max(worst, ratio);
    }
    return worst / saveGoal;
}

double measureSearch(const QString &folder)
{
    const QString recordRoot = QDir(folder).filePath(QStringLiteral("Search"));
    QStringList texts;
    texts.reserve(searchedRecords);
    const QStringList words {QStringLiteral("Émile"), QStringLiteral("garden"), QStringLiteral("Ödön"),
        QStringLiteral("river"), QStringLiteral("Crème"), QStringLiteral("night")};
    for (int index = 0; index < searchedRecords; ++index) {
        const QString library = QStringLiteral("Library %1").arg(index / libraryItems);
        const QString text = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<book>\n     <title>%1 and the %2 %3</title>\n"
            "     <isbn>978%4</isbn>\n     <authors>\n          <author>%5 Writer</author>\n     </authors>\n"
            "     <oid>%6</oid>\n     <libraryName>%7</libraryName>\n</book>\n")
                                 .arg(words.at(index % words.size()), words.at(index / 7 % words.size()))
                                 .arg(index)
                                 .arg(index, 10, 10, QLatin1Char('0'))
                                 .arg(words.at(index / 3 % words.size()))
                                 .arg(index)
                                 .arg(library);
        texts.append(text);
        const QString libraryFolder = QDir(recordRoot).filePath(QString::number(index / libraryItems));
        if (index % libraryItems == 0)
            QDir().mkpath(libraryFolder);
        QFile file(QDir(libraryFolder).filePath(QStringLiteral("%1.vlbook").arg(index)));
        if (!file.open(QIODevice::WriteOnly))
            fail("cannot write a record");
        file.write(text.toUtf8());
    }
    VLSearchRecordIndex index(recordRoot);
    QElapsedTimer timer;
    timer.start();
    index.refresh();
    std::printf(
        "%lld records read into the index in %.1f ms\n", qlonglong(index.count()), double(timer.nsecsElapsed()) / 1e6);

    const QString query = QStringLiteral("garden 4711");
    qsizetype found = 0;
    qsizetype scanned = 0;
    const double search = bestOf(
        rounds, [] {}, [&] { found = index.search(query).size(); });
    const double baseline = bestOf(
        rounds, [] {},
        [&] {
            scanned = 0;
            for (const QString &text : texts)
                scanned += text.contains(query, Qt::CaseInsensitive);
        });
    const double ratio = search / baseline;
    std::printf("search over %d records: %.2f ms (%lld hits), plain scan %.2f ms (%lld hits), ratio %.2f (goal %.0f)\n",
        searchedRecords, search, qlonglong(found), baseline, qlonglong(scanned), ratio, searchGoal);
    return ratio / searchGoal;
}

// Books of one title are told apart by their names alone; naming them must not grow faster than
// their number.
double measureNaming()
{
    const auto name = [](int count) {
        const QStringList titles(count, QStringLiteral("The Collected Works"));
        QStringList oids;
        for (int index = 0; index < count; ++index)
            oids.append(VLOid::uuid());
        return bestOf(
            rounds, [] {}, [&] { VLSearchRecordWriter::recordNames(titles, oids, QStringLiteral("vlbook")); });
    };
    const double few = name(namedFew);
    const double many = name(namedMany);
    const double ratio = many / few;
    std::printf("naming %d books of one title: %.2f ms, %d books %.2f ms, ratio %.2f (goal %.0f)\n", namedMany, many,
        namedFew, few, ratio, namingGoal);
    return ratio / namingGoal;
}

} // namespace

int main(int argc, char **argv)
{
    // The process starts as the application does.
    VLLocalTime::nameSystemZoneFile();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc > 1)
        libraryItems = std::max(changedItems, QByteArray(argv[1]).toInt());
    QTemporaryDir folder;
    if (!folder.isValid())
        fail("no temporary folder");
    const double save = measureSave(folder.path());
    const double search = measureSearch(folder.path());
    const double naming = measureNaming();
    return save <= 1 && search <= 1 && naming <= 1 ? 0 : 1;
}
