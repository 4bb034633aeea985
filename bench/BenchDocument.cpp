// How long a library takes to open, to load and to save one change, next to a plain SQLite scan
// of the same rows measured in the same run.
//
//     bench_document [books]      (default 100000)
//
// Steps: make a book library of that many books with three authors each (every author a record of
// its own, reached through a role record as the item editor makes them) and save it; open and
// load it through the library document; change one book and save, in that library and in one of
// 100 books. The baseline reads every book row and every author role joined with its author's
// name straight from "data.sql".

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>

#include "document/VLBookDocument.h"
#include "model/VLItem.h"
#include "model/VLLibraryModel.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLOidArray.h"
#include "platform/store/VLLocalTime.h"
#include "platform/store/VLObjectModel.h"

namespace {

constexpr int authorsPerBook = 3;

double seconds(QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Makes the package and fills it through a plain context: the named entities and role records
// are made directly, not found by name, so that making the library costs the same whatever the
// state of the name lookups.
QString makeLibrary(const QString &folder, int books, double *secondsTaken)
{
    const QString package = QDir(folder).filePath(QStringLiteral("Bench%1.vlbooklib").arg(books));
    QDir().mkpath(package);
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!VLLibraryModel::createEmptyStore(QDir(package).filePath(QStringLiteral("data.sql")), &error)) {
        std::fprintf(stderr, "cannot make the store: %s\n", qPrintable(error));
        std::exit(1);
    }
    VLManagedObjectContext context;
    context.setDocumentPath(package);
    if (!context.openStore(context.dataFilePath(), &error)) {
        std::fprintf(stderr, "cannot open the store: %s\n", qPrintable(error));
        std::exit(1);
    }
    for (int index = 0; index < books; ++index) {
        auto *book = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
        book->setValue(QStringLiteral("title"), QStringLiteral("Book number %1").arg(index));
        book->setValue(QStringLiteral("isbn"), QStringLiteral("978%1").arg(index, 10, 10, QLatin1Char('0')));
        book->setValue(QStringLiteral("pages"), 100 + index % 700);
        QStringList roleOids;
        for (int author = 0; author < authorsPerBook; ++author) {
            auto *person = context.insertNewObject<VLManagedObject>(QStringLiteral("VLAuthor"));
            person->setValue(QStringLiteral("name"), QStringLiteral("Author %1-%2").arg(index).arg(author));
            auto *role = context.insertNewObject<VLManagedObject>(QStringLiteral("VLAuthorRole"));
            role->setObject(QStringLiteral("toAuthor"), person);
            role->setValue(QStringLiteral("role"), QString());
            roleOids << role->oid();
        }
        book->setStoredValue(QStringLiteral("toAuthorData"), VLOidArray::toData(roleOids));
    }
    if (!context.save(&error)) {
        std::fprintf(stderr, "cannot save: %s\n", qPrintable(error));
        std::exit(1);
    }
    *secondsTaken = seconds(timer);
    return package;
}

// Every column of every book row, and every author role with its author's name.
double plainScan(const QString &package, qint64 *rowsRead)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3 *database = nullptr;
    const QByteArray path = QFile::encodeName(QDir(package).filePath(QStringLiteral("data.sql")));
    sqlite3_open_v2(path.constData(), &database, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray key = VLObjectModel::primaryKeyColumn().toUtf8();
    const QByteArray queries[] = {
        QByteArrayLiteral("SELECT * FROM \"VLBook\""),
        "SELECT r.*, a.\"name\" FROM \"VLAuthorRole\" r JOIN \"VLAuthor\" a ON a.\"" + key + "\" = r.\"toAuthor\"",
    };
    qint64 rows = 0;
    qint64 bytes = 0;
    for (const QByteArray &sql : queries) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(database, sql.constData(), -1, &statement, nullptr);
        const int columns = sqlite3_column_count(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            for (int column = 0; column < columns; ++column) {
                switch (sqlite3_column_type(statement, column)) {
                case SQLITE_TEXT:
                    sqlite3_column_text(statement, column);
                    bytes += sqlite3_column_bytes(statement, column);
                    break;
                case SQLITE_BLOB:
                    sqlite3_column_blob(statement, column);
                    bytes += sqlite3_column_bytes(statement, column);
                    break;
                default:
                    bytes += sqlite3_column_int64(statement, column) != 0;
                }
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(database);
    *rowsRead = rows + (bytes < 0);
    return seconds(timer);
}

double openAndLoad(const QString &package, qint64 *items)
{
    QElapsedTimer timer;
    timer.start();
    VLBookDocument document;
    QString error;
    if (!document.openPackage(package, &error)) {
        std::fprintf(stderr, "cannot open: %s\n", qPrintable(error));
        std::exit(1);
    }
    document.loadInitialObjects();
    const double taken = seconds(timer);
    *items = document.managedObjectContext()->oidObjectDictionary().value(QStringLiteral("VLBook")).size();
    document.close();
    return taken;
}

// The median of several saves of one changed book; `first` is the first save after loading, which
// also looks through every item for records that nothing uses any more.
double saveOneChange(const QString &package, double *first)
{
    VLBookDocument document;
    document.openPackage(package);
    document.loadInitialObjects();
    const auto books = document.managedObjectContext()->oidObjectDictionary().value(QStringLiteral("VLBook"));
    VLManagedObject *book = *books.begin();
    QList<double> times;
    for (int round = 0; round < 5; ++round) {
        book->setValue(QStringLiteral("title"), QStringLiteral("Changed %1").arg(round));
        document.updateChangeCount();
        QElapsedTimer timer;
        timer.start();
        QString error;
        if (!document.saveDocument(&error)) {
            std::fprintf(stderr, "cannot save: %s\n", qPrintable(error));
            std::exit(1);
        }
        times << seconds(timer);
    }
    *first = times.first();
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

double best(int rounds, const std::function<double()> &measure)
{
    double fastest = measure();
    for (int round = 1; round < rounds; ++round)
        fastest = std::min(fastest, measure());
    return fastest;
}

} // namespace

int main(int argc, char **argv)
{
    // The process starts as the application does.
    VLLocalTime::nameSystemZoneFile();
    QCoreApplication application(argc, argv);
    const int books = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    QTemporaryDir folder;

    double madeLarge = 0;
    double madeSmall = 0;
    const QString large = makeLibrary(folder.path(), books, &madeLarge);
    const QString small = makeLibrary(folder.path(), 100, &madeSmall);
    std::printf("create and save %d books, %d authors each: %.3f s (100 books: %.4f s)\n", books, authorsPerBook,
        madeLarge, madeSmall);

    qint64 rows = 0;
    qint64 loaded = 0;
    const double scan = best(3, [&] { return plainScan(large, &rows); });
    const double load = best(3, [&] { return openAndLoad(large, &loaded); });
    std::printf("plain SQLite scan of %lld rows: %.3f s\n", static_cast<long long>(rows), scan);
    std::printf("open and load %lld books through the document: %.3f s  (ratio to the scan: %.2f; goal <= 3)\n",
        static_cast<long long>(loaded), load, load / scan);

    double firstSmall = 0;
    double firstLarge = 0;
    const double saveSmall = saveOneChange(small, &firstSmall);
    const double saveLarge = saveOneChange(large, &firstLarge);
    std::printf("save one changed book: %.4f s with 100 books, %.4f s with %d books  (ratio: %.1f; goal about 1)\n",
        saveSmall, saveLarge, books, saveLarge / saveSmall);
    std::printf("first save after loading, with the full prune: %.4f s with 100 books, %.4f s with %d books\n",
        firstSmall, firstLarge, books);
    return 0;
}
