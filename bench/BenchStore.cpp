// The library store at scale: adding books through the model, opening and loading a library, and
// saving one changed item, each beside what plain SQLite needs for the same rows; then adding items
// to the two largest libraries through each way the application adds them. Every case runs in a
// child process of its own, so that its peak resident memory (VmHWM) is its own.
//
//     bench_store                         the whole run (1,000, 10,000 and 100,000 books)
//     bench_store --sizes 1000,3000       other library sizes (the largest is loaded and saved)
//     bench_store --add-only              only the adding, for profiling it
//     bench_store --paths-only            only the adding through each way, into libraries made
//                                         for it
//     bench_store --per-item-only         only the entering of items one call each and the
//                                         duplicating of one item per command, with the cost per
//                                         item in the larger library beside the smaller's
//     bench_store --folder DIR            the libraries in DIR, kept after the run
//     bench_store --runs N                each case's fastest of N runs (3; adding to the smaller
//                                         libraries, 3 N)
//     bench_store --batch N               saved every N books while adding (1,000 as the
//                                         application's imports do; 0 saves once, at the end)
//     bench_store --folder DIR --sizes N --load-only
//                                         only the loading of the library of N books made before,
//                                         beside the plain scan

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QItemSelection>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "BenchChild.h"
#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "document/VLDocument.h"
#include "model/VLAttributeKeys.h"
#include "model/VLBook.h"
#include "model/VLItem.h"
#include "model/VLLibraryModel.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLOidArray.h"
#include "platform/VLUserDefaults.h"
#include "platform/store/VLLocalTime.h"
#include "platform/store/VLObjectModel.h"
#include "widgets/VLColoredRowTableView.h"
#include "window/VLLibraryWindow.h"

namespace {

constexpr int authorsPerBook = 3;
int saveBatch = 1000;

using Result = ChildResult;

// Each timed case runs this many times and keeps its fastest run (its least disturbed one on a shared
// machine), its baseline likewise and in turn with it, so that a ratio compares like with like.
int runs = 3;
// Adding to the smaller libraries takes a few hundredths of a second, which one disturbance
// changes by a third: they run this many times more, so that the growth from one size to the next
// compares their least disturbed runs too.
constexpr int smallerLibraryRunsFactor = 3;

// The fastest run of each work, the works run in turn: two cases whose times are compared run
// under the same spells of a shared machine's load, rather than one in a quiet minute and the other
// in a busy one.
QList<Result> bestOfEach(const QList<std::function<Result()>> &works, int times = runs)
{
    QList<Result> best(works.size());
    for (int run = 0; run < times; ++run) {
        for (qsizetype work = 0; work < works.size(); ++work) {
            const Result result = inChild(works.at(work));
            if (run == 0 || (result.seconds > 0 && result.seconds < best[work].seconds))
                best[work] = result;
        }
    }
    return best;
}

int authorIndex(int book, int position, int poolSize)
{
    // Authors repeat across books, as they do in a real library.
    return (book * 7 + position * 104729) % poolSize;
}

// Opens the library as the document does: named entities and role records first, then the items,
// each entity's objects registered in the oid dictionary.
std::unique_ptr<VLManagedObjectContext> openLibrary(const QString &package)
{
    auto context = std::make_unique<VLManagedObjectContext>();
    context->setDocumentPath(package);
    QString error;
    if (!context->openStore(context->dataFilePath(), &error)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(package), qPrintable(error));
        std::exit(1);
    }
    for (const bool items : {false, true}) {
        for (const VLEntityDescription *entity : VLLibraryModel::objectModel().entities()) {
            if (!entity->isAbstract() && entity->attribute(QStringLiteral("oid"))
                && entity->isKindOf(QStringLiteral("VLItem")) == items)
                context->updateOidObjectDictionaryWithObjects(context->fetch({entity->name()}), entity->name());
        }
    }
    return context;
}

VLList *mainList(VLObjectContext &context)
{
    const auto lists = context.fetch({VLList::entityName, VLFetchRequest::keyEquals(VLList::libraryFlagKey, 1)});
    return lists.isEmpty() ? nullptr : dynamic_cast<VLList *>(lists.first());
}

void saveOrDie(VLObjectContext &context)
{
    QString error;
    if (!context.save(&error)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
        std::exit(1);
    }
}

void makeEmptyLibrary(const QString &package)
{
    // A repeated case starts again from nothing.
    QDir(package).removeRecursively();
    QDir().mkpath(package);
    QString error;
    if (!VLLibraryModel::createEmptyStore(package + QStringLiteral("/data.sql"), &error)) {
        std::fprintf(stderr, "cannot make a library: %s\n", qPrintable(error));
        std::exit(1);
    }
}

// The values of the books to add, made before the clock starts, as the plain inserts' rows are
// read before theirs: formatting the texts and turning days into local dates is the data's making,
// not the library's adding.
struct BookValues
{
    QStringList titles;
    QStringList isbns;
    QList<QDateTime> days;
    QStringList authorNames;
};

constexpr int distinctDays = 25000;

BookValues makeBookValues(int count, int poolSize)
{
    BookValues values;
    values.titles.reserve(count);
    values.isbns.reserve(count);
    for (int index = 0; index < count; ++index) {
        values.titles << QStringLiteral("The Book Number %1").arg(index);
        values.isbns << QStringLiteral("978%1").arg(index, 10, 10, QLatin1Char('0'));
    }
    const QDateTime firstDay(QDate(1950, 1, 1), QTime(0, 0));
    for (int day = 0; day < std::min(count, distinctDays); ++day)
        values.days << firstDay.addDays(day);
    for (int author = 0; author < poolSize; ++author)
        values.authorNames << QStringLiteral("Author %1 Surname%2").arg(author).arg(author % 97);
    return values;
}

// Adds books the way the model does: insert, fill, find or create the authors, put on the main
// list; saved every thousand books (the application's imports save in batches) and at the end.
void addBooksTo(VLManagedObjectContext &context, VLList *library, const BookValues &values, int count)
{
    const auto poolSize = int(values.authorNames.size());
    for (int index = 0; index < count; ++index) {
        auto *book = context.insertNewObject<VLBook>(QStringLiteral("VLBook"));
        book->setValue(QStringLiteral("title"), values.titles.at(index));
        book->setValue(QStringLiteral("isbn"), values.isbns.at(index));
        book->setValue(QStringLiteral("datePublished"), values.days.at(index % distinctDays));
        book->setValue(QStringLiteral("price"), 5.0 + (index % 400) * 0.25);
        QVariantList authors;
        for (int position = 0; position < authorsPerBook; ++position) {
            // A text of its own for every book, as an import reads it, not one shared with the others.
            const QString &name = values.authorNames.at(authorIndex(index, position, poolSize));
            authors << QVariantMap {{QStringLiteral("name"), QString(name.constData(), name.size())}};
        }
        book->setAuthorRoleDicts(authors);
        library->addItem(*book);
        if (saveBatch > 0 && (index + 1) % saveBatch == 0)
            saveOrDie(context);
    }
    saveOrDie(context);
}

Result addBooks(const QString &package, int count)
{
    makeEmptyLibrary(package);
    const BookValues values = makeBookValues(count, std::max(10, count / 2));
    const Stopwatch timer;
    auto context = openLibrary(package);
    addBooksTo(*context, mainList(*context), values, count);
    return {timer.seconds(), timer.processor(), 0, 0, count};
}

// Opens the library in a fresh context and reads what the library window shows of each book.
Result loadBooks(const QString &package)
{
    const Stopwatch timer;
    auto context = openLibrary(package);
    qint64 characters = 0;
    qint64 count = 0;
    for (VLManagedObject *object : context->oidObjectDictionary().value(QStringLiteral("VLBook"))) {
        const auto *book = static_cast<const VLBook *>(object);
        characters += book->title().size() + book->authorsWithTypes().join(QStringLiteral("; ")).size()
            + book->value(QStringLiteral("datePublished")).toDateTime().date().year();
        ++count;
    }
    const double seconds = timer.seconds();
    const double processor = timer.processor();
    if (characters == 0)
        std::fprintf(stderr, "nothing was read\n");
    return {seconds, processor, 0, statusMegabytes("VmRSS:"), count};
}

sqlite3 *openDatabase(const QString &path)
{
    sqlite3 *database = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &database, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        std::exit(1);
    }
    return database;
}

QString textColumn(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

// What plain SQLite needs for the same view: every book's title, date and author list, the author
// names joined in through their role records.
Result scanBooks(const QString &package)
{
    const Stopwatch timer;
    sqlite3 *database = openDatabase(package + QStringLiteral("/data.sql"));
    QHash<QString, QString> authorByRole;
    sqlite3_stmt *roles = nullptr;
    sqlite3_prepare_v2(database,
        "SELECT r.oid, a.name, r.role FROM VLAuthorRole r JOIN VLAuthor a ON r.toAuthor = a._pk", -1, &roles, nullptr);
    while (sqlite3_step(roles) == SQLITE_ROW) {
        const QString role = textColumn(roles, 2);
        authorByRole.insert(textColumn(roles, 0),
            role.isEmpty() ? textColumn(roles, 1)
                           : textColumn(roles, 1) + QStringLiteral(" (") + role + QLatin1Char(')'));
    }
    sqlite3_finalize(roles);

    struct Shown
    {
        QString title;
        QString authors;
        double date;
    };
    QList<Shown> shown;
    sqlite3_stmt *books = nullptr;
    sqlite3_prepare_v2(database, "SELECT title, datePublished, toAuthorData FROM VLBook", -1, &books, nullptr);
    while (sqlite3_step(books) == SQLITE_ROW) {
        const QByteArray data(static_cast<const char *>(sqlite3_column_blob(books, 2)), sqlite3_column_bytes(books, 2));
        QStringList names;
        for (const QString &oid : VLOidArray::fromData(data))
            names << authorByRole.value(oid);
        shown.append({textColumn(books, 0), names.join(QStringLiteral("; ")), sqlite3_column_double(books, 1)});
    }
    sqlite3_finalize(books);
    sqlite3_close(database);
    return {timer.seconds(), timer.processor(), 0, statusMegabytes("VmRSS:"), shown.size()};
}

// The same rows as the model wrote them, inserted with plain prepared statements in one
// transaction into an empty library.
Result insertPlainly(const QString &source, const QString &package)
{
    makeEmptyLibrary(package);
    struct Table
    {
        QString name;
        QStringList columns;
        QList<QList<QVariant>> rows;
    };
    sqlite3 *from = openDatabase(source + QStringLiteral("/data.sql"));
    QList<Table> tables;
    for (const QString &name : {QStringLiteral("VLAuthor"), QStringLiteral("VLAuthorRole"), QStringLiteral("VLBook"),
             QStringLiteral("VLList")}) {
        Table table {name, {}, {}};
        sqlite3_stmt *select = nullptr;
        const QByteArray sql
            = QStringLiteral("SELECT * FROM %1 WHERE _pk > %2")
                  .arg(name, name == QLatin1String("VLList") ? QStringLiteral("1") : QStringLiteral("0"))
                  .toUtf8();
        sqlite3_prepare_v2(from, sql.constData(), -1, &select, nullptr);
        for (int column = 0; column < sqlite3_column_count(select); ++column)
            table.columns << QString::fromUtf8(sqlite3_column_name(select, column));
        while (sqlite3_step(select) == SQLITE_ROW) {
            QList<QVariant> row;
            for (int column = 0; column < table.columns.size(); ++column) {
                switch (sqlite3_column_type(select, column)) {
                case SQLITE_INTEGER:
                    row << QVariant(qlonglong(sqlite3_column_int64(select, column)));
                    break;
                case SQLITE_FLOAT:
                    row << QVariant(sqlite3_column_double(select, column));
                    break;
                case SQLITE_TEXT:
                    row << QVariant(textColumn(select, column));
                    break;
                case SQLITE_BLOB:
                    row << QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(select, column)),
                        sqlite3_column_bytes(select, column)));
                    break;
                default:
                    row << QVariant();
                }
            }
            table.rows << row;
        }
        sqlite3_finalize(select);
        tables << table;
    }
    sqlite3_close(from);

    sqlite3 *to = openDatabase(package + QStringLiteral("/data.sql"));
    const Stopwatch timer;
    sqlite3_exec(to, "BEGIN", nullptr, nullptr, nullptr);
    qint64 count = 0;
    for (const Table &table : std::as_const(tables)) {
        QStringList quotedColumns;
        for (const QString &column : table.columns)
            quotedColumns << QLatin1Char('"') + column + QLatin1Char('"');
        const QByteArray sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                   .arg(table.name, quotedColumns.join(QLatin1Char(',')),
                                       QStringList(table.columns.size(), QStringLiteral("?")).join(QLatin1Char(',')))
                                   .toUtf8();
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(to, sql.constData(), -1, &insert, nullptr);
        for (const QList<QVariant> &row : table.rows) {
            for (int column = 0; column < row.size(); ++column) {
                const QVariant &value = row.at(column);
                switch (value.typeId()) {
                case QMetaType::LongLong:
                    sqlite3_bind_int64(insert, column + 1, value.toLongLong());
                    break;
                case QMetaType::Double:
                    sqlite3_bind_double(insert, column + 1, value.toDouble());
                    break;
                case QMetaType::QString: {
                    const QByteArray text = value.toString().toUtf8();
                    sqlite3_bind_text(insert, column + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                    break;
                }
                case QMetaType::QByteArray: {
                    const QByteArray data = value.toByteArray();
                    sqlite3_bind_blob(insert, column + 1, data.constData(), int(data.size()), SQLITE_TRANSIENT);
                    break;
                }
                default:
                    sqlite3_bind_null(insert, column + 1);
                }
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
            ++count;
        }
        sqlite3_finalize(insert);
    }
    sqlite3_exec(to, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = timer.seconds();
    const double processor = timer.processor();
    sqlite3_close(to);
    return {seconds, processor, 0, 0, count};
}

// The time of saving after one book's title changed: the median of several saves.
Result saveOneItem(const QString &package)
{
    auto context = openLibrary(package);
    const QList<VLManagedObject *> books = context->oidObjectDictionary().value(QStringLiteral("VLBook")).values();
    QList<double> times;
    QList<double> processorTimes;
    for (int round = 0; round < 15; ++round) {
        books.at(round % books.size())->setValue(QStringLiteral("title"), QStringLiteral("Changed %1").arg(round));
        const Stopwatch timer;
        saveOrDie(*context);
        times << timer.seconds();
        processorTimes << timer.processor();
    }
    std::sort(times.begin(), times.end());
    std::sort(processorTimes.begin(), processorTimes.end());
    return {times.at(times.size() / 2), processorTimes.at(processorTimes.size() / 2), 0, 0, books.size()};
}

// --- Adding items through each way the application adds them -----------------------------------------

constexpr int itemsAdded = 10000;
constexpr int itemsDuplicated = 1000;
// Entered or duplicated one per call, to see what one item costs in each library.
constexpr int itemsEnteredSingly = 1000;
constexpr int itemsDuplicatedSingly = 100;

// A copy of the library to add to, so that every run starts from the same books; named as a book
// library, so that the document opens it too.
QString scratchCopy(const QString &package)
{
    const QString copy = package + QStringLiteral("-scratch.vlbooklib");
    QDir(copy).removeRecursively();
    QDir().mkpath(copy);
    if (!QFile::copy(package + QStringLiteral("/data.sql"), copy + QStringLiteral("/data.sql"))) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(package));
        std::exit(1);
    }
    return copy;
}

// The model's own way, into a library of `size` books: more books, their authors drawn from the
// same names as the library's, so that most are found rather than made.
Result addThroughTheModel(const QString &package, int size)
{
    const QString scratch = scratchCopy(package);
    const BookValues values = makeBookValues(itemsAdded, std::max(10, size / 2));
    auto context = openLibrary(scratch);
    VLList *library = mainList(*context);
    const Stopwatch timer;
    addBooksTo(*context, library, values, itemsAdded);
    return {timer.seconds(), timer.processor(), 0, 0, itemsAdded};
}

// The library opened in its window, offscreen, with settings of its own, as a user has it open
// while adding.
class OpenWindow
{
public:
    explicit OpenWindow(const QString &package)
        : m_application(offscreen(m_argc), m_argv)
    {
        VLUserDefaults::setStandardFolder(m_settings.filePath(QStringLiteral("standard")));
        m_defaults = std::make_unique<VLUserDefaults>(m_settings.filePath(QStringLiteral("defaults")));
        m_documents = std::make_unique<VLDocumentController>(*m_defaults);
        m_controller = std::make_unique<AppController>(*m_defaults, *m_documents);
        QString error;
        m_document = m_documents->openDocument(package, &error);
        if (!m_document) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(package), qPrintable(error));
            std::exit(1);
        }
        m_window = std::make_unique<VLLibraryWindow>(*m_document, *m_documents, *m_controller);
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        m_window->show();
        QCoreApplication::processEvents();
    }

    VLDocument &document() { return *m_document; }
    VLLibraryWindow &window() { return *m_window; }
    // Runs the event loop until the window's work after opening is done, as it is by the time a
    // user has chosen what to enter or copy.
    void finishIdleWork()
    {
        QElapsedTimer limit;
        limit.start();
        while (!m_window->hasDoneIdleWork()) {
            if (limit.elapsed() > 120000) {
                std::fprintf(stderr, "the window's idle work never ended\n");
                std::exit(1);
            }
            QCoreApplication::processEvents();
        }
    }

private:
    // The argument count for the application, once the platform it is to use is named.
    static int &offscreen(int &argc)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }

    int m_argc = 1;
    char m_name[12] = "bench_store";
    char *m_argv[2] = {m_name, nullptr};
    QApplication m_application;
    QTemporaryDir m_settings;
    std::unique_ptr<VLUserDefaults> m_defaults;
    std::unique_ptr<VLDocumentController> m_documents;
    std::unique_ptr<AppController> m_controller;
    VLDocument *m_document = nullptr;
    std::unique_ptr<VLLibraryWindow> m_window;
};

// Item > Duplicate in the library window, offscreen, of `count` books spread over the whole list
// (each copy goes below its source, so every part of the list takes copies in).
Result duplicateInTheWindow(const QString &package, int count)
{
    OpenWindow open(scratchCopy(package));
    VLLibraryWindow &window = open.window();
    VLColoredRowTableView *table = window.itemsTableView();
    const auto rows = int(window.displayedOids().size());
    QItemSelection selection;
    for (int copy = 0; copy < std::min(count, rows); ++copy) {
        const int row = int(qint64(copy) * rows / std::min(count, rows));
        selection.select(table->model()->index(row, 0), table->model()->index(row, 0));
    }
    table->selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const Stopwatch timer;
    window.duplicateItems();
    return {timer.seconds(), timer.processor(), 0, 0, window.displayedOids().size() - rows};
}

// Item > Duplicate in the library window, offscreen, of one book at a time, `count` times, the
// books spread over the whole list, once the window's work after opening is done: what one copy
// costs.
Result duplicateSinglyInTheWindow(const QString &package, int count)
{
    OpenWindow open(scratchCopy(package));
    open.finishIdleWork();
    VLLibraryWindow &window = open.window();
    VLColoredRowTableView *table = window.itemsTableView();
    const auto rows = int(window.displayedOids().size());
    const Stopwatch timer;
    for (int copy = 0; copy < count; ++copy) {
        // Each copy goes below its source, so the sources stay one row further down per copy made.
        const int row = int(qint64(copy) * rows / count) + copy;
        table->selectionModel()->select(table->model()->index(row, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        window.duplicateItems();
    }
    return {timer.seconds(), timer.processor(), 0, 0, window.displayedOids().size() - rows};
}

// New items entered as the item editor enters each one it saves: made from an attribute
// dictionary (title, code, date, price and authors, the authors drawn from the library's names) and
// handed to the document in one call per book, with the library open in its window; when settled,
// after the window's work after opening is done, as a user's first entry comes.
Result enterInTheWindow(const QString &package, int size, int count = itemsAdded, bool settled = false)
{
    const BookValues values = makeBookValues(count, std::max(10, size / 2));
    QList<QVariantMap> dictionaries;
    dictionaries.reserve(count);
    const auto poolSize = int(values.authorNames.size());
    for (int index = 0; index < count; ++index) {
        QVariantList authors;
        for (int position = 0; position < authorsPerBook; ++position)
            authors << QVariantMap {{QStringLiteral("name"), values.authorNames.at(authorIndex(index, position, poolSize))}};
        dictionaries << QVariantMap {{VLAttributeKey::title, values.titles.at(index)},
            {VLAttributeKey::isbn, values.isbns.at(index)},
            {VLAttributeKey::datePublished, values.days.at(index % distinctDays)},
            {VLAttributeKey::price, 5.0 + (index % 400) * 0.25}, {VLAttributeKey::authorRoleDicts, authors}};
    }
    OpenWindow open(scratchCopy(package));
    if (settled)
        open.finishIdleWork();
    VLDocument &document = open.document();
    const qsizetype before = document.mainList()->itemOids().size();
    const Stopwatch timer;
    for (const QVariantMap &dictionary : std::as_const(dictionaries)) {
        if (VLItem *item = document.itemFromAttributeDictionary(dictionary))
            document.enterNewItems({item});
    }
    return {timer.seconds(), timer.processor(), 0, 0, document.mainList()->itemOids().size() - before};
}

void report(const char *work, const Result &result, const char *baseline = nullptr, const Result *base = nullptr)
{
    std::printf("%-34s %9.3f s (processor %7.3f s)  peak %5.0f MB  resident %5.0f MB  (%lld)", work, result.seconds,
        result.processorSeconds, result.peakMegabytes, result.residentMegabytes, qlonglong(result.count));
    if (base && base->seconds > 0 && base->processorSeconds > 0)
        std::printf("   %s %.3f s, ratio %.2f (processor: %.2f)", baseline, base->seconds,
            result.seconds / base->seconds, result.processorSeconds / base->processorSeconds);
    std::printf("\n");
}

// Each way of adding at the two library sizes, with the growth of its time from the smaller to the
// larger: what adding one item costs must not grow with the library.
void addThroughEachPath(const std::function<QString(int)> &libraryOf, int smaller, int larger)
{
    struct AddingPath
    {
        QString work;
        std::function<Result(const QString &package, int size)> add;
    };
    const AddingPath paths[] = {
        {QStringLiteral("add %1 books through the model").arg(itemsAdded), &addThroughTheModel},
        {QStringLiteral("duplicate %1 items in the window").arg(itemsDuplicated),
            [](const QString &package, int) { return duplicateInTheWindow(package, itemsDuplicated); }},
        {QStringLiteral("duplicate %1 items in the window").arg(itemsAdded),
            [](const QString &package, int) { return duplicateInTheWindow(package, itemsAdded); }},
        {QStringLiteral("enter %1 new items, one call each").arg(itemsAdded),
            [](const QString &package, int size) { return enterInTheWindow(package, size); }},
    };
    std::printf("\nAdding to libraries of %d and %d books through each way the application adds items "
                "(the fastest of %d runs)\n",
        smaller, larger, runs);
    for (const AddingPath &path : paths) {
        const QList<Result> results = bestOfEach({[&] { return path.add(libraryOf(smaller), smaller); },
            [&] { return path.add(libraryOf(larger), larger); }});
        report(qPrintable(path.work + QStringLiteral(", %1 books").arg(smaller)), results.first());
        report(qPrintable(path.work + QStringLiteral(", %1 books").arg(larger)), results.last());
        std::printf("  growth %d -> %d books: %.1fx the time (processor: %.1fx) for %.0fx the books (goal <= 12x)\n",
            smaller, larger, results.last().seconds / results.first().seconds,
            results.last().processorSeconds / results.first().processorSeconds, double(larger) / smaller);
    }
}

// One item per call, entered or duplicated, at the two library sizes: what one item costs must be
// the same in the larger library as in the smaller.
void addSinglyThroughEachPath(const std::function<QString(int)> &libraryOf, int smaller, int larger)
{
    struct AddingPath
    {
        QString work;
        std::function<Result(const QString &package, int size)> add;
    };
    const AddingPath paths[] = {
        {QStringLiteral("enter %1 new items, one call each").arg(itemsEnteredSingly),
            [](const QString &package, int size) { return enterInTheWindow(package, size, itemsEnteredSingly, true); }},
        {QStringLiteral("duplicate %1 items, one per command").arg(itemsDuplicatedSingly),
            [](const QString &package, int) { return duplicateSinglyInTheWindow(package, itemsDuplicatedSingly); }},
    };
    std::printf("\nOne item per call into libraries of %d and %d books (the fastest of %d runs)\n", smaller, larger,
        runs);
    for (const AddingPath &path : paths) {
        const QList<Result> results = bestOfEach({[&] { return path.add(libraryOf(smaller), smaller); },
            [&] { return path.add(libraryOf(larger), larger); }});
        report(qPrintable(path.work + QStringLiteral(", %1 books").arg(smaller)), results.first());
        report(qPrintable(path.work + QStringLiteral(", %1 books").arg(larger)), results.last());
        const auto perItem = [](const Result &result, double seconds) {
            return result.count > 0 ? seconds / double(result.count) * 1000.0 : 0.0;
        };
        std::printf("  per item: %.3f ms at %d books, %.3f ms at %d books: ratio %.2f (processor: %.2f; goal <= "
                    "1.3)\n",
            perItem(results.first(), results.first().seconds), smaller, perItem(results.last(), results.last().seconds),
            larger, perItem(results.last(), results.last().seconds) / perItem(results.first(), results.first().seconds),
            perItem(results.last(), results.last().processorSeconds)
                / perItem(results.first(), results.first().processorSeconds));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // The process starts as the application does.
    VLLocalTime::nameSystemZoneFile();
    QList<int> sizes {1000, 10000, 100000};
    bool addOnly = false;
    bool loadOnly = false;
    bool pathsOnly = false;
    bool perItemOnly = false;
    QString kept;
    for (int index = 1; index < argc; ++index) {
        if (qstrcmp(argv[index], "--add-only") == 0)
            addOnly = true;
        if (qstrcmp(argv[index], "--load-only") == 0)
            loadOnly = true;
        if (qstrcmp(argv[index], "--paths-only") == 0)
            pathsOnly = true;
        if (qstrcmp(argv[index], "--per-item-only") == 0)
            perItemOnly = true;
        if (index + 1 == argc)
            break;
        if (qstrcmp(argv[index], "--folder") == 0)
            kept = QString::fromLocal8Bit(argv[index + 1]);
        if (qstrcmp(argv[index], "--runs") == 0)
            runs = std::max(1, QByteArray(argv[index + 1]).toInt());
        if (qstrcmp(argv[index], "--batch") == 0)
            saveBatch = QByteArray(argv[index + 1]).toInt();
        if (qstrcmp(argv[index], "--sizes") == 0) {
            sizes.clear();
            for (const QByteArray &size : QByteArray(argv[index + 1]).split(','))
                sizes << size.toInt();
        }
    }
    std::sort(sizes.begin(), sizes.end());
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    if (!kept.isEmpty())
        QDir().mkpath(kept);
    const auto package = [&folder, &kept](const QString &name) {
        return kept.isEmpty() ? folder.filePath(name) : QDir(kept).filePath(name);
    };

    const auto libraryOf = [&package](int size) { return package(QStringLiteral("added-%1").arg(size)); };
    const int pathsLarger = sizes.last();
    const int pathsSmaller = sizes.size() > 1 ? sizes.at(sizes.size() - 2) : pathsLarger;
    if (pathsOnly || perItemOnly) {
        for (const int size : {pathsSmaller, pathsLarger})
            inChild([&] { return addBooks(libraryOf(size), size); });
        if (!perItemOnly)
            addThroughEachPath(libraryOf, pathsSmaller, pathsLarger);
        addSinglyThroughEachPath(libraryOf, pathsSmaller, pathsLarger);
        return 0;
    }

    std::printf("Library store, %d authors per book, saved every %d books while adding (seconds, the fastest of %d "
                "runs, %d when adding to the smaller libraries; memory is each case's own process)\n",
        authorsPerBook, saveBatch, runs, runs * smallerLibraryRunsFactor);
    const auto adding = [&libraryOf](int size) -> std::function<Result()> {
        return [&libraryOf, size] { return addBooks(libraryOf(size), size); };
    };
    const QList<int> smaller = loadOnly ? QList<int>() : sizes.first(sizes.size() - 1);
    QList<std::function<Result()>> addingSmaller;
    for (const int size : std::as_const(smaller))
        addingSmaller << adding(size);
    QList<Result> added = bestOfEach(addingSmaller, runs * smallerLibraryRunsFactor);
    const int largest = sizes.last();
    const QString built = libraryOf(largest);
    // The plain inserts copy the rows of the largest library, which each run of its adding makes.
    Result plain;
    if (!loadOnly) {
        QList<std::function<Result()>> addingLargest {adding(largest)};
        if (!addOnly)
            addingLargest << [&] { return insertPlainly(built, package(QStringLiteral("plain"))); };
        const QList<Result> largestAndPlain = bestOfEach(addingLargest);
        added << largestAndPlain.first();
        if (!addOnly)
            plain = largestAndPlain.last();
    }
    for (qsizetype index = 0; index < added.size(); ++index)
        report(qPrintable(QStringLiteral("add %1 books through the model").arg(sizes.at(index))), added.at(index));
    for (qsizetype index = 1; index < added.size(); ++index) {
        const double growth = added.at(index).seconds / added.at(index - 1).seconds;
        const double processorGrowth = added.at(index).processorSeconds / added.at(index - 1).processorSeconds;
        std::printf("  growth %d -> %d books: %.1fx the time (processor: %.1fx) for %.0fx the books\n",
            sizes.at(index - 1), sizes.at(index), growth, processorGrowth,
            double(sizes.at(index)) / sizes.at(index - 1));
    }

    if (addOnly)
        return 0;
    if (loadOnly) {
        const QList<Result> scanAndLoad
            = bestOfEach({[&] { return scanBooks(built); }, [&] { return loadBooks(built); }});
        report("  plain SQLite scan", scanAndLoad.first());
        report("open and load", scanAndLoad.last(), "scan", &scanAndLoad.first());
        return 0;
    }
    report("  plain prepared inserts, same rows", plain);
    report(qPrintable(QStringLiteral("add+save %1 vs plain inserts").arg(largest)), added.last(), "plain", &plain);

    for (const int size : std::as_const(sizes)) {
        if (size < 10000 && sizes.size() > 1)
            continue;
        const QString library = libraryOf(size);
        const QList<Result> scanAndLoad
            = bestOfEach({[&] { return scanBooks(library); }, [&] { return loadBooks(library); }});
        const Result &scan = scanAndLoad.first();
        const Result &load = scanAndLoad.last();
        report(qPrintable(QStringLiteral("  plain SQLite scan, %1 books").arg(size)), scan);
        report(qPrintable(QStringLiteral("open and load %1 books").arg(size)), load, "scan", &scan);
    }

    const QString small = package(QStringLiteral("small"));
    inChild([&] { return addBooks(small, 100); });
    const Result saveSmall = inChild([&] { return saveOneItem(small); });
    const Result saveLarge = inChild([&] { return saveOneItem(built); });
    report("save one changed item, 100 books", saveSmall);
    report(
        qPrintable(QStringLiteral("save one changed item, %1 books").arg(largest)), saveLarge, "100 books", &saveSmall);
    addThroughEachPath(libraryOf, pathsSmaller, pathsLarger);
    addSinglyThroughEachPath(libraryOf, pathsSmaller, pathsLarger);
    return 0;
}
