// A delimited text file of books read, converted and landed into a new library, which is then
// saved, beside a plain splitter that parses the same file and puts the same rows into an SQLite
// table through one prepared statement in one transaction. Every case runs in a child process of its
// own; the import's peak memory is set beside that of opening and loading the saved library.
//
//     bench_delimited_import              10,000 and 100,000 rows
//     bench_delimited_import --runs N     each case's fastest of N runs (3)
//
// Goals: the 100,000-row file within 6x its baseline, and within 12x the time of 10,000 rows; peak
// memory at most 1.5x that of the saved library opened. The 10,000-row ratio is shown beside them.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

#include "BenchChild.h"
#include "BenchSupport.h"
#include "document/VLDocument.h"
#include "import/VLTextImportConversion.h"
#include "import/readers/VLDelimitedTextReader.h"
#include "platform/store/VLLocalTime.h"

namespace {

int runs = 3;

// Title, two ";"-joined authors, ISBN, date read, price, rating, and notes with quoted commas and
// line breaks.
QByteArray bookFile(int rows)
{
    const QStringList codes = isbn10s(rows);
    QByteArray text = "Title,Authors,ISBN,Date Read,Price,Rating,Notes\n";
    text.reserve(qsizetype(rows) * 120);
    for (int row = 0; row < rows; ++row) {
        text += QStringLiteral(
            "Book %1,Author %2;Author %3,%4,%5/%6/20%7,%8.%9,%10,\"Read twice, lent once\nSee page %1\"\n")
                    .arg(row)
                    .arg(row % 997)
                    .arg(row % 991)
                    .arg(codes.at(row))
                    .arg(row % 12 + 1)
                    .arg(row % 28 + 1)
                    .arg(row % 24, 2, 10, QLatin1Char('0'))
                    .arg(row % 90 + 5)
                    .arg(row % 100, 2, 10, QLatin1Char('0'))
                    .arg(row % 6)
                    .toUtf8();
    }
    return text;
}

QString writeFile(const QString &folder, int rows)
{
    const QString path = QDir(folder).filePath(QStringLiteral("books%1.csv").arg(rows));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bookFile(rows)) < 0)
        fail(QStringLiteral("cannot write %1").arg(path));
    return path;
}

// Where openBookLibrary() makes the new library the rows go into.
QString packagePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("Bench0.vlbooklib"));
}

ChildResult importFile(const QString &path, const QString &folder)
{
    const Stopwatch timer;
    std::unique_ptr<VLDocument> document = openBookLibrary(folder, 0, {});
    VLDelimitedTextReader::Outcome outcome = VLDelimitedTextReader::readFile(
        path, VLTextImportConversion::toColumns(document->importableAttributesDictionary()));
    if (!outcome.isRead())
        fail(outcome.message);
    QList<VLDelimitedTextReader::Mapping> mappings = outcome.table->keyDicts;
    for (VLDelimitedTextReader::Mapping &mapping : mappings) {
        if (mapping.toColumn == QLatin1String("Authors"))
            mapping.value = QStringLiteral(";");
    }
    const qsizetype count = VLTextImportConversion::importRows(*document, mappings, std::move(outcome.table->rows));
    QString error;
    if (!document->saveDocument(&error))
        fail(QStringLiteral("cannot save: %1").arg(error));
    return {timer.seconds(), timer.processor(), 0, 0, count};
}

// The plain splitter: fields cut at commas outside quotes, rows at line ends outside quotes.
QList<QStringList> plainSplit(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            if (quoted && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && c == u',') {
            row << field;
            field.clear();
        } else if (!quoted && c == u'\n') {
            row << field;
            field.clear();
            rows << row;
            row.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

ChildResult plainBaseline(const QString &path, const QString &folder)
{
    const Stopwatch timer;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    const QList<QStringList> rows = plainSplit(QString::fromUtf8(file.readAll()));
    const QString database = QDir(folder).filePath(QStringLiteral("plain.sqlite"));
    QFile::remove(database);
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr;
    if (sqlite3_open(QFile::encodeName(database).constData(), &db) != SQLITE_OK
        || sqlite3_exec(db, "CREATE TABLE book (title, authors, isbn, dateRead, price, rating, notes)", nullptr,
               nullptr, nullptr)
            != SQLITE_OK
        || sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, "INSERT INTO book VALUES (?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot make the plain table"));
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &row = rows.at(r);
        for (int column = 0; column < 7 && column < row.size(); ++column) {
            const QByteArray value = row.at(column).toUtf8();
            sqlite3_bind_text(insert, column + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return {timer.seconds(), timer.processor(), 0, 0, rows.size() - 1};
}

ChildResult loadSaved(const QString &package)
{
    const Stopwatch timer;
    const auto document = openLibraryPackage(package);
    return {timer.seconds(), timer.processor(), 0, 0, document->mainList()->itemOids().size()};
}

void keepFaster(ChildResult &best, const ChildResult &result, int run)
{
    if (run == 0 || (result.seconds > 0 && result.seconds < best.seconds))
        best = result;
}

ChildResult fastest(const std::function<ChildResult()> &work)
{
    ChildResult best;
    for (int run = 0; run < runs; ++run)
        keepFaster(best, inChild(work), run);
    return best;
}

// The import and its baseline take turns, so that a machine that slows down or speeds up over the
// run weighs on both alike.
std::pair<ChildResult, ChildResult> fastestInTurn(
    const std::function<ChildResult()> &work, const std::function<ChildResult()> &baseline)
{
    std::pair<ChildResult, ChildResult> best;
    for (int run = 0; run < runs; ++run) {
        keepFaster(best.first, inChild(work), run);
        keepFaster(best.second, inChild(baseline), run);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    VLLocalTime::nameSystemZoneFile();
    // The import needs no window, so the benchmark runs without a display too.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    for (int index = 1; index + 1 < argc; ++index) {
        if (qstrcmp(argv[index], "--runs") == 0)
            runs = std::max(1, QByteArray(argv[index + 1]).toInt());
    }
    QTemporaryDir folder;
    if (!folder.isValid())
        fail(QStringLiteral("no temporary folder"));

    bool withinGoals = true;
    QMap<int, ChildResult> imports;
    for (const int rows : {10000, 100000}) {
        const QString path = writeFile(folder.path(), rows);
        const auto [imported, plain] = fastestInTurn(
            [&] { return importFile(path, folder.path()); }, [&] { return plainBaseline(path, folder.path()); });
        imports.insert(rows, imported);
        if (imported.count != rows || plain.count != rows)
            fail(QStringLiteral("%1 rows gave %2 items and %3 plain rows")
                     .arg(rows)
                     .arg(imported.count)
                     .arg(plain.count));
        const double ratio = imported.seconds / std::max(plain.seconds, 1e-6);
        const bool measured = rows == 100000;
        std::printf("%6d rows: import %8.3f s (processor %7.3f s, peak %5.0f MB)  plain %7.3f s  ratio %5.2f%s\n", rows,
            imported.seconds, imported.processorSeconds, imported.peakMegabytes, plain.seconds, ratio,
            measured ? " (goal <= 6)" : "");
        withinGoals = withinGoals && (!measured || ratio <= 6.0);
    }

    const double growth = imports.value(100000).seconds / std::max(imports.value(10000).seconds, 1e-6);
    std::printf("100,000 rows against 10,000: %.2f times the time (goal <= 12)\n", growth);
    withinGoals = withinGoals && growth <= 12.0;

    const QString saved = packagePath(folder.path());
    const ChildResult loaded = fastest([&] { return loadSaved(saved); });
    const double memory = imports.value(100000).peakMegabytes / std::max(loaded.peakMegabytes, 1.0);
    std::printf(
        "peak memory: import %5.0f MB, opening the saved library %5.0f MB (%lld items), ratio %.2f (goal <= 1.5)\n",
        imports.value(100000).peakMegabytes, loaded.peakMegabytes, qlonglong(loaded.count), memory);
    withinGoals = withinGoals && memory <= 1.5;
    return withinGoals ? 0 : 1;
}
