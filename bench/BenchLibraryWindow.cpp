// How fast the library window opens and sorts a large library, next to baselines measured in the
// same run: the document's own open-and-load, and a plain std::sort of the same titles by collation
// keys made beforehand.
//
//     bench_library_window [books] [--repeat keystroke,flip,genre,author]      (default 100000)
//
// Makes a book library of that many books (title, genre, series, keywords, a 300-character
// description, one or two authors from 20,000 names) and then, offscreen, through the window's own
// paths and as medians of three runs:
//   - open: the document opened and loaded, its window built, shown and painted once (the item
//     table's first page of rows and the statistics line); and the longest the main thread was kept
//     from its event loop meanwhile (the opening window answers the user only between those steps);
//   - first sort: two clicks on the Title header (a sort by a key not sorted before), then a
//     Shift-click on Authors (a second key), each with the main list's new order stored;
//   - again: one more click on the Title header, flipping the order of keys already sorted by, both
//     as a whole click and through the window's click handler alone;
//   - quick search: each keystroke of typing a six-letter term into the search field and deleting it
//     again (the search and the item table's reload), and a search of the whole library, beside a
//     plain case-insensitive QString::contains over each book's searched texts joined beforehand;
//     the first letter typed right after the open (before the event loop ran, so every searched
//     text is made then), beside the first letter in a window opened again whose event loop was run
//     until its texts were made ahead (with the time that took and its longest turn); a letter more
//     and a letter less typed right after one book's title was edited;
//   - filter choice: five genres chosen one after another in the filter browser (the filtering, the
//     filtered table's reload and the statistics line), beside one pass of oid look-ups over the
//     main list;
//   - sort animation: starting the slide of every row after a sort, beside that sort; one step of
//     the slide (drawn into a picture) over the 100,000 books and over a list of 10,000 of them;
//   - tag cloud: the first tag type (the authors) built and laid out, as entering the tag view
//     first does it (no longer inside the open), and entering the tag view after that; a relayout
//     at a new width; one author turned on (the filter over every book);
//   - shown: from the open asked for to the first window the platform puts on the screen (a large
//     library's opening window) and to the item table's rows painted.
//   - resident memory per book: the window opened in a fresh process of its own, once painted and
//     once its idle work is done, beside the document alone opened and loaded in another.
//
// With --repeat, each part named (a keystroke, the title flip, the genre choice or the author turned
// on in the tag cloud) is done again and again for a while in the first run, right after it was
// measured, so that a profiler attached to the process meanwhile sees that part and little else;
// the figures printed are the same.
//
// The benchmark keeps its settings in its own folder and writes the first-run values there itself,
// so that it runs alike from a fresh home and from a user's.

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "app/AppController.h"
#include "app/VLAppDefaults.h"
#include "app/VLDocumentController.h"
#include "document/VLBookDocument.h"
#include "model/VLItem.h"
#include "model/VLLibraryModel.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLOidArray.h"
#include "platform/VLUserDefaults.h"
#include "platform/store/VLLocalTime.h"
#include "widgets/VLBrowser.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLGradientTableView.h"
#include "widgets/VLSearchField.h"
#include "window/VLFilterBrowserController.h"
#include "window/VLItemTableModel.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSortAnimation.h"
#include "window/VLTagCloudView.h"
#include "window/VLTagController.h"

namespace {

constexpr int authorNames = 20000;
constexpr int runs = 3;
const char *const repeatOption = "--repeat";
constexpr qint64 repeatMilliseconds = 15000;
QByteArrayList repeatedParts;

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

QString word(std::mt19937 &random)
{
    static const char *const syllables[]
        = {"ka", "lo", "mi", "ner", "sa", "tu", "vel", "dra", "phi", "or", "qua", "ben", "zo", "ri", "tha", "gle"};
    QString text;
    const int count = 2 + int(random() % 3);
    for (int index = 0; index < count; ++index)
        text += QString::fromLatin1(syllables[random() % 16]);
    return text;
}

QString words(std::mt19937 &random, int count)
{
    QStringList list;
    for (int index = 0; index < count; ++index)
        list.append(word(random));
    return list.join(QLatin1Char(' '));
}

// The books, their authors through role records as the item editor makes them, and the main list.
QString makeLibrary(const QString &folder, int books)
{
    std::mt19937 random(20240505);
    QList<VLManagedObject *> authors;
    // One record per author in the role, shared by every book of that author, as the item editor
    // finds the record a name and role already have rather than making another.
    std::vector<VLManagedObject *> roles(authorNames, nullptr);
    QVariantList keywordPool;
    const auto prepare = [&](VLManagedObjectContext &context) {
        for (int index = 0; index < authorNames; ++index) {
            auto *person = context.insertNewObject<VLManagedObject>(QStringLiteral("VLAuthor"));
            person->setValue(QStringLiteral("name"), words(random, 1) + QLatin1Char(' ') + words(random, 1));
            authors.append(person);
        }
        for (int index = 0; index < 200; ++index)
            keywordPool.append(word(random));
    };
    const auto fillBook = [&](VLItem &book) {
        book.setValue(QStringLiteral("title"), words(random, 1 + int(random() % 4)));
        book.setValue(QStringLiteral("genre"), word(random));
        book.setValue(QStringLiteral("series"), words(random, 2));
        QString description = words(random, 60);
        description.truncate(300);
        book.setValue(QStringLiteral("productDescription"), description);
        book.setKeywords({keywordPool.at(int(random() % 200)), keywordPool.at(int(random() % 200))});
        QStringList roleOids;
        for (int named = 0; named < 1 + int(random() % 2); ++named) {
            const int author = int(random() % authorNames);
            VLManagedObject *&role = roles[std::size_t(author)];
            if (!role) {
                role = book.managedObjectContext()->insertNewObject<VLManagedObject>(QStringLiteral("VLAuthorRole"));
                role->setObject(QStringLiteral("toAuthor"), authors.at(author));
                role->setValue(QStringLiteral("role"), QString());
            }
            roleOids << role->oid();
        }
        book.setStoredValue(QStringLiteral("toAuthorData"), VLOidArray::toData(roleOids));
    };
    QString error;
    const QString package = makeBookPackage(
        QDir(folder).filePath(QStringLiteral("Window%1.vlbooklib").arg(books)), books, prepare, fillBook, &error);
    if (package.isEmpty())
        fail(QStringLiteral("cannot make the library: %1").arg(error));
    return package;
}

void clickHeader(VLColoredRowTableView *table, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QHeaderView *header = table->horizontalHeader();
    const QPoint point(header->sectionViewportPosition(column) + 4, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, point);
}

// Does the part again and again for a while when --repeat named it, once in the benchmark, saying on the error
// stream when it starts and ends, for a profiler to be attached meanwhile.
void repeatIfAsked(const char *part, const std::function<void()> &once)
{
    if (!repeatedParts.removeOne(part))
        return;
    std::fprintf(stderr, "repeating the %s in process %lld\n", part, qlonglong(QCoreApplication::applicationPid()));
    QElapsedTimer clock;
    clock.start();
    qint64 times = 0;
    for (; clock.elapsed() < repeatMilliseconds; ++times)
        once();
    std::fprintf(stderr, "repeated the %s %lld times\n", part, qlonglong(times));
}

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    int m_paints = 0;
};

// The longest stretch the main thread spends away from its event loop while it runs: a timer without
// delay fires at every turn of the loop, nested ones too, so the gaps between its firings are the
// steps the loop waited for. The first gap runs from start(), the last one to stop().
class LongestStep : public QObject
{
public:
    LongestStep()
    {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, [this] { turn(); });
    }
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    // Milliseconds.
    double stop()
    {
        turn();
        m_timer.stop();
        return double(m_longest) / 1e6;
    }

private:
    void turn()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Settings in the folder given, holding the first-run values as the program's first launch stores
// them: the window reads the statistics line's among them.
void useOwnSettings(const QString &folder)
{
    VLUserDefaults::setStandardFolder(QDir(folder).filePath(QStringLiteral("standard")));
    VLAppDefaults::writeFirstRunValuesIfNeeded(VLUserDefaults::standardUserDefaults());
}

// --- Resident memory ----------------------------------------------------------------------------------

const char *const residentOption = "--resident";

qint64 residentKibibytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// What the process holds before a library is opened, and after: the window painted, and its idle
// work done (every book's searched texts made ahead, the sorter's numbering); for the document
// alone, once it is loaded.
struct Resident
{
    qint64 before = 0;
    qint64 painted = 0;
    qint64 idle = 0;
};

void runEventsUntil(const std::function<bool()> &done, const char *what)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > 120000)
            fail(QStringLiteral("%1 never came").arg(QLatin1String(what)));
        QCoreApplication::processEvents();
    }
}

// The child's side: opens the package ("window" or "document") and prints what it holds.
int measureResident(const QString &mode, const QString &package)
{
    QTemporaryDir folder;
    useOwnSettings(folder.path());
    VLUserDefaults defaults(folder.filePath(QStringLiteral("defaults")));
    Resident resident;
    resident.before = residentKibibytes();
    QString error;
    if (mode == QLatin1String("document")) {
        VLBookDocument document;
        if (!document.openPackage(package, &error))
            fail(error);
        document.loadInitialObjects();
        resident.painted = resident.idle = residentKibibytes();
        std::printf("%lld %lld %lld\n", resident.before, resident.painted, resident.idle);
        return 0;
    }
    VLDocumentController documents(defaults);
    AppController controller(defaults, documents);
    VLDocument *document = documents.openDocument(package, &error);
    if (!document)
        fail(error);
    auto *window = new VLLibraryWindow(*document, documents, controller);
    PaintCounter firstPage(window->itemsTableView()->viewport());
    window->show();
    runEventsUntil([&] { return firstPage.paints() > 0; }, "the first paint");
    resident.painted = residentKibibytes();
    runEventsUntil([&] { return window->quickSearch().holdsScopeTexts() && window->itemSorter().isPrepared(); },
        "the end of the idle work");
    // The last of it runs in a turn it leaves queued.
    QCoreApplication::processEvents();
    resident.idle = residentKibibytes();
    std::printf("%lld %lld %lld\n", resident.before, resident.painted, resident.idle);
    std::fflush(stdout);
    // What the process holds is measured; its tidying up is not.
    std::_Exit(0);
}

// Runs this program again on the package in the mode given, in a process of its own, so that
// nothing the benchmark made before counts.
Resident residentOf(const QString &mode, const QString &package)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(residentOption), mode, package});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        fail(QStringLiteral("the %1 opened for its memory did not finish").arg(mode));
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 3)
        fail(QStringLiteral("the %1 opened for its memory said nothing").arg(mode));
    return {figures.at(0).toLongLong(), figures.at(1).toLongLong(), figures.at(2).toLongLong()};
}

// Notes when the platform first reports any window of the program on the screen.
class FirstExposure : public QObject
{
public:
    explicit FirstExposure(const QElapsedTimer &clock)
        : m_clock(clock)
    {
        qApp->installEventFilter(this);
    }
    ~FirstExposure() override { qApp->removeEventFilter(this); }
    // Milliseconds from the clock's start; negative while no window was exposed.
    double milliseconds() const { return m_milliseconds; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (m_milliseconds < 0 && event->type() == QEvent::Expose) {
            auto *window = qobject_cast<QWindow *>(object);
            if (window && window->isExposed())
                m_milliseconds = double(m_clock.nsecsElapsed()) / 1e6;
        }
        return false;
    }

private:
    const QElapsedTimer &m_clock;
    double m_milliseconds = -1;
};

// From the open asked for to the first window on the screen (for a large library, the window
// standing for it while it opens) and to the item table's first rows painted, as medians of three
// runs; the document's own open-and-load is the baseline.
void reportTimeToWindowShown(const QString &package, VLUserDefaults &defaults, double load)
{
    std::vector<double> shown, painted;
    for (int run = 0; run < runs; ++run) {
        VLDocumentController documents(defaults);
        AppController controller(defaults, documents);
        QElapsedTimer clock;
        clock.start();
        FirstExposure exposure(clock);
        QString error;
        VLDocument *document = documents.openDocument(package, &error);
        if (!document)
            fail(error);
        auto *window = new VLLibraryWindow(*document, documents, controller);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        PaintCounter firstPage(window->itemsTableView()->viewport());
        window->show();
        while (firstPage.paints() == 0) {
            if (clock.elapsed() > 120000)
                fail(QStringLiteral("the item table was never painted"));
            QCoreApplication::processEvents();
        }
        painted.push_back(milliseconds(clock));
        shown.push_back(exposure.milliseconds());
        delete window;
        documents.closeDocument(document);
    }
    std::printf("open to a window on the screen:                   %9.1f ms  (%.2f x baseline; goal <= 500 ms)\n",
        median(shown), median(shown) / load);
    std::printf("open to the item table's rows painted:            %9.1f ms  (%.2f x baseline)\n", median(painted),
        median(painted) / load);
}

} // namespace

int main(int argc, char **argv)
{
    // The process starts as the application does.
    VLLocalTime::nameSystemZoneFile();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    if (argc == 4 && qstrcmp(argv[1], residentOption) == 0)
        return measureResident(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    int books = 100000;
    for (int index = 1; index < argc; ++index) {
        if (qstrcmp(argv[index], repeatOption) == 0 && index + 1 < argc)
            repeatedParts = QByteArray(argv[++index]).split(',');
        else
            books = std::max(10, std::atoi(argv[index]));
    }
    QTemporaryDir folder;
    useOwnSettings(folder.path());
    std::printf("making a library of %d books...\n", books);
    std::fflush(stdout);
    const QString package = makeLibrary(folder.path(), books);
    VLUserDefaults defaults(folder.filePath(QStringLiteral("defaults")));

    std::vector<double> loads, opens, openSteps, firstSorts, secondKeys, agains, againHandlers, baselines;
    std::vector<double> keystrokes, fullSearches, containsBaselines;
    std::vector<double> coldFirstLetters, aheadFirstLetters, aheadTotals, aheadFirstTurns, aheadLongestTurns,
        aheadTurnCounts;
    std::vector<double> editNarrowings, editFirstLetters;
    std::vector<double> filterChoices, lookupBaselines, tagSetUps, tagEnters, tagRelayouts, tagClicks;
    qsizetype tagValues = 0;
    std::vector<double> animationStarts, largeSteps, smallSteps;
    const QString term = QStringLiteral("velner");
    for (int run = 0; run < runs; ++run) {
        // The baseline: the document alone, opened and loaded; its closing is not the open's.
        {
            VLBookDocument document;
            loads.push_back(timed([&] {
                QString error;
                if (!document.openPackage(package, &error))
                    fail(error);
                document.loadInitialObjects();
            }));
            document.close();
        }

        VLDocumentController documents(defaults);
        AppController controller(defaults, documents);
        VLLibraryWindow *window = nullptr;
        VLDocument *document = nullptr;
        LongestStep longestStep;
        longestStep.start();
        opens.push_back(timed([&] {
            QString error;
            document = documents.openDocument(package, &error);
            if (!document)
                fail(error);
            window = new VLLibraryWindow(*document, documents, controller);
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            PaintCounter firstPage(window->itemsTableView()->viewport());
            window->show();
            // The window paints when the platform reports it exposed, which comes as an event, offscreen
            // too: before that a repaint() paints nothing.
            QElapsedTimer limit;
            limit.start();
            while (firstPage.paints() == 0) {
                if (limit.elapsed() > 60000)
                    fail(QStringLiteral("the item table was never painted"));
                QCoreApplication::processEvents();
            }
        }));
        openSteps.push_back(longestStep.stop());
        coldFirstLetters.push_back(timed([&] { window->searchField()->setText(term.left(1)); }));
        window->searchField()->clear();
        // A user's click comes from the event loop, which has run the window's idle work by then (the
        // sorter numbers the items once the search texts are made).
        {
            QElapsedTimer limit;
            limit.start();
            while (!window->itemSorter().isPrepared() && limit.elapsed() < 60000)
                QCoreApplication::processEvents();
        }
        VLColoredRowTableView *table = window->itemsTableView();
        VLItemTableModel *model = window->modelOfTable(table);
        if (model->rowCount() != books || window->statisticsTextField()->text().isEmpty())
            fail(QStringLiteral("the opened window shows neither every book nor the statistics line"));
        const int title = model->columnForIdentifier(QStringLiteral("title"));
        const int authors = model->columnForIdentifier(QStringLiteral("authors"));
        if (title < 0 || authors < 0)
            fail(QStringLiteral("the window shows no title or authors column"));
        clickHeader(table, title);
        firstSorts.push_back(timed([&] { clickHeader(table, title); }));
        secondKeys.push_back(timed([&] { clickHeader(table, authors, Qt::ShiftModifier); }));
        agains.push_back(timed([&] { clickHeader(table, title, Qt::ShiftModifier); }));
        // The same flip as the header hands it to the window, without the event's delivery and the
        // repaint that follows it.
        againHandlers.push_back(timed([&] { window->tableViewDidClickTableColumn(table, title); }));
        repeatIfAsked("flip", [&] { clickHeader(table, title, Qt::ShiftModifier); });
        if (window->currentSortedColumnDictArray().size() != 2)
            fail(QStringLiteral("the clicks did not make two sort keys"));

        // The slide after a sort that turned the order round, half way on a fixed clock.
        VLSortAnimation *animation = window->sortAnimation(table);
        qint64 animationClock = 0;
        animation->setClock([&animationClock] { return animationClock; });
        const auto reversed = [](qsizetype rows) {
            std::vector<int> order(std::size_t(rows), 0);
            std::iota(order.rbegin(), order.rend(), 0);
            return order;
        };
        const std::vector<int> allRows = reversed(window->displayedOids().size());
        animationStarts.push_back(timed([&] { animation->start(allRows); }));
        // Each frame is drawn into a picture of the table's size, as the screen would show it: one
        // with the rows at their own places first, so that the items shown have been read once, then
        // three steps at a quarter, a half and three quarters of the way.
        QImage frame(table->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        const auto slide = [&](std::vector<double> &steps) {
            table->viewport()->render(&frame);
            for (int step = 0; step < 3; ++step) {
                animationClock += 188;
                steps.push_back(timed([&] {
                    animation->step();
                    table->viewport()->render(&frame);
                }));
            }
            animation->stop();
        };
        slide(largeSteps);

        // The baseline sort: the same titles by collation keys made beforehand.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey> keys;
        keys.reserve(std::size_t(books));
        for (const QString &oid : window->displayedOids())
            keys.push_back(collator.sortKey(
                window->document().itemForOid(oid)->value(QStringLiteral("titleWithoutLeadingArticle")).toString()));
        std::vector<int> order(keys.size());
        for (std::size_t index = 0; index < order.size(); ++index)
            order[index] = int(index);
        baselines.push_back(timed([&] {
            std::sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a].compare(keys[b]) < 0; });
        }));

        VLSearchField *field = window->searchField();
        for (qsizetype length = 1; length <= term.size(); ++length)
            keystrokes.push_back(timed([&] { field->setText(term.left(length)); }));
        for (qsizetype length = term.size() - 1; length >= 0; --length)
            keystrokes.push_back(timed([&] { field->setText(term.left(length)); }));
        repeatIfAsked("keystroke", [&] {
            for (qsizetype length = 1; length <= term.size(); ++length)
                field->setText(term.left(length));
            for (qsizetype length = term.size() - 1; length >= 0; --length)
                field->setText(term.left(length));
        });
        // One book's title edited between two keystrokes, reported as the item editor does.
        VLItem *edited = window->document().itemForOid(window->document().mainList()->itemOids().first());
        const QString editedTitle = edited->value(QStringLiteral("title")).toString();
        const auto editTitle = [&](const QString &title) {
            edited->setValue(QStringLiteral("title"), title);
            window->document().updateOid(edited->oid());
        };
        for (int edit = 0; edit < 3; ++edit) {
            field->setText(term.left(1));
            editTitle(editedTitle + QString(edit + 1, QLatin1Char('x')));
            editNarrowings.push_back(timed([&] { field->setText(term.left(2)); }));
            editTitle(editedTitle + QString(edit + 1, QLatin1Char('y')));
            editFirstLetters.push_back(timed([&] { field->setText(term.left(1)); }));
            field->clear();
        }
        editTitle(editedTitle);
        window->clearSearch();
        fullSearches.push_back(timed([&] { window->controlTextDidChange(term); }));
        const qsizetype hits = window->displayedOids().size();
        window->clearSearch();
        // The baseline: the texts the search reads, joined per book before the clock starts.
        QStringList texts;
        for (const QString &oid : window->document().mainList()->itemOids()) {
            const VLItem *item = window->document().itemForOid(oid);
            QStringList parts;
            for (const char *key : {"title", "genre", "series", "productDescription"})
                parts.append(item->value(QString::fromLatin1(key)).toString());
            parts.append(item->value(QStringLiteral("keywords")).toStringList());
            parts.append(item->value(QStringLiteral("authors")).toStringList());
            texts.append(parts.join(QLatin1Char('\n')));
        }
        qsizetype baselineHits = 0;
        containsBaselines.push_back(timed([&] {
            for (const QString &text : std::as_const(texts))
                baselineHits += text.contains(term, Qt::CaseInsensitive) ? 1 : 0;
        }));
        if (hits != baselineHits)
            std::printf(
                "note: the search found %lld books, the baseline %lld\n", qlonglong(hits), qlonglong(baselineHits));

        window->toggleViewToSegment(VLLibraryWindow::FilterViewMode);
        VLFilterBrowserController *filters = window->filterBrowserController();
        VLBrowser *browser = filters->itemBrowser();
        browser->selectRow(int(window->document().filterKeys().indexOf(QStringLiteral("Genre"))), 0);
        const int genreRows = filters->numberOfRowsInColumn(browser, 1);
        if (genreRows < 6)
            fail(QStringLiteral("the filter browser offers too few genres"));
        for (int choice = 1; choice <= 5; ++choice) {
            browser->selectRow(choice * (genreRows - 1) / 5, 1);
            filterChoices.push_back(timed([&] { filters->itemBrowserChanged(browser); }));
        }
        repeatIfAsked("genre", [&] {
            for (int choice = 1; choice <= 5; ++choice) {
                browser->selectRow(choice * (genreRows - 1) / 5, 1);
                filters->itemBrowserChanged(browser);
            }
        });
        // The baseline: every oid of the main list looked up once.
        const QHash<QString, VLManagedObject *> byOid
            = window->document().managedObjectContext()->oidObjectDictionary().value(
                window->document().itemEntityName());
        const QStringList listOids = window->document().mainList()->itemOids();
        qsizetype found = 0;
        lookupBaselines.push_back(timed([&] {
            for (const QString &oid : listOids)
                found += byOid.value(oid) ? 1 : 0;
        }));
        if (found != listOids.size())
            fail(QStringLiteral("an oid of the main list names no book"));

        VLTagController *tags = window->tagController();
        tagSetUps.push_back(timed([&] { tags->setUp(); }));
        tagEnters.push_back(timed([&] { window->toggleViewToSegment(VLLibraryWindow::TagViewMode); }));
        tagValues = tags->mainView()->tags().size();
        window->resize(window->width() - 120, window->height());
        tagRelayouts.push_back(timed([&] { tags->setUpButtons(false); }));
        tagClicks.push_back(timed([&] {
            tags->mainView()->setOn(0, true);
            tags->clickTag(0);
        }));
        if (window->subItemOids().isEmpty())
            fail(QStringLiteral("an author turned on in the tag cloud shows no book"));
        repeatIfAsked("author", [&] {
            for (const bool on : {false, true}) {
                tags->mainView()->setOn(0, on);
                tags->clickTag(0);
            }
        });

        // The same step over a list of a tenth of the books.
        window->toggleViewToSegment(VLLibraryWindow::ListViewMode);
        window->addList();
        VLList *tenth = window->document().itemLists().last();
        tenth->setItemOids(window->document().mainList()->itemOids().mid(0, books / 10));
        tenth->updateListData();
        window->itemListsTableView()->selectRow(int(window->document().itemLists().size()));
        if (window->displayedOids().size() != books / 10)
            fail(QStringLiteral("the list of a tenth of the books is not shown"));
        animation->start(reversed(books / 10));
        slide(smallSteps);
        delete window;

        // A window opened again on the open library: its event loop runs until the texts are made
        // ahead, as while a user looks at the window before typing.
        window = new VLLibraryWindow(*document, documents, controller);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        window->repaint();
        // The first turn also handles what showing the window left for the event loop.
        std::vector<double> turns;
        aheadTotals.push_back(timed([&] {
            while (!window->quickSearch().holdsScopeTexts())
                turns.push_back(timed([] { QCoreApplication::processEvents(); }));
        }));
        aheadFirstTurns.push_back(turns.front());
        aheadLongestTurns.push_back(turns.size() > 1 ? *std::max_element(turns.begin() + 1, turns.end()) : 0.0);
        aheadTurnCounts.push_back(double(turns.size()));
        aheadFirstLetters.push_back(timed([&] { window->searchField()->setText(term.left(1)); }));
        delete window;
    }

    const double load = median(loads);
    const double open = median(opens);
    const double baseline = median(baselines);
    std::printf("%d books, medians of %d runs\n", books, runs);
    std::printf("open and load, the document alone (baseline):    %9.1f ms\n", load);
    std::printf("open to the first painted window:                 %9.1f ms  (%.2f x baseline; goal <= 2000 ms)\n",
        open, open / load);
    std::printf("  its longest main-thread step (event loop held): %9.1f ms  (goal < 100 ms)\n", median(openSteps));
    std::printf("std::sort of the titles by ready collation keys:  %9.1f ms  (baseline)\n", baseline);
    std::printf("first sort by title (header click, order stored): %9.1f ms  (%.2f x baseline; goal <= 4 x)\n",
        median(firstSorts), median(firstSorts) / baseline);
    std::printf("starting the slide of every row after the sort:   %9.3f ms  (%.4f x the first sort; goal <= 0.1 x)\n",
        median(animationStarts), median(animationStarts) / median(firstSorts));
    std::printf(
        "one step of the slide, %6d books:              %9.2f ms  (baseline)\n", books / 10, median(smallSteps));
    std::printf("one step of the slide, %6d books:              %9.2f ms  (%.2f x baseline; goal <= 1.5 x)\n", books,
        median(largeSteps), median(largeSteps) / median(smallSteps));
    std::printf("adding authors as second key (Shift-click):       %9.1f ms  (%.2f x baseline)\n", median(secondKeys),
        median(secondKeys) / baseline);
    std::printf("flipping title, keys sorted before (Shift-click): %9.1f ms  (goal <= 16 ms)\n", median(agains));
    std::printf("  the same, the window's click handler alone:     %9.1f ms  (goal <= 16 ms)\n", median(againHandlers));
    const double containsBaseline = median(containsBaselines);
    std::printf("QString::contains over the joined book texts:     %9.1f ms  (baseline)\n", containsBaseline);
    std::printf("search of the whole library for \"%s\":           %9.1f ms  (%.2f x baseline; goal <= 1.5 x)\n",
        qPrintable(term), median(fullSearches), median(fullSearches) / containsBaseline);
    std::printf("a keystroke typing or deleting it (median):       %9.1f ms  (goal <= 16 ms)\n", median(keystrokes));
    const double coldFirstLetter = median(coldFirstLetters);
    std::printf("first letter right after the open, texts unmade:  %9.1f ms  (baseline)\n", coldFirstLetter);
    std::printf("first letter after the texts were made ahead:     %9.1f ms  (%.3f x baseline)\n",
        median(aheadFirstLetters), median(aheadFirstLetters) / coldFirstLetter);
    std::printf("  making them ahead from the event loop, in all:  %9.1f ms  (%.0f turns; the first %.1f ms, the "
                "longest after it %.1f ms)\n",
        median(aheadTotals), median(aheadTurnCounts), median(aheadFirstTurns), median(aheadLongestTurns));
    std::printf("a letter more right after a title edit (median):  %9.1f ms  (%.3f x baseline; goal <= 16 ms)\n",
        median(editNarrowings), median(editNarrowings) / coldFirstLetter);
    std::printf("a letter less right after a title edit (median):  %9.1f ms  (%.3f x baseline; goal <= 16 ms)\n",
        median(editFirstLetters), median(editFirstLetters) / coldFirstLetter);
    const double lookups = median(lookupBaselines);
    std::printf("one pass of oid look-ups over the main list:      %9.1f ms  (baseline)\n", lookups);
    std::printf(
        "a genre chosen in the filter browser (median):    %9.1f ms  (%.2f x baseline; goal <= 16 ms and < 1 x)\n",
        median(filterChoices), median(filterChoices) / lookups);
    std::printf("tag cloud, first type (%lld authors) built, laid out: %6.1f ms  (%.3f x the open; not inside it)\n",
        qlonglong(tagValues), median(tagSetUps), median(tagSetUps) / open);
    std::printf("  entering the tag view (rebuild, layout, filter): %8.1f ms\n", median(tagEnters));
    std::printf("  laying the values out at a new width:            %8.1f ms\n", median(tagRelayouts));
    std::printf("  one author turned on (filter over every book):   %8.1f ms\n", median(tagClicks));

    const Resident store = residentOf(QStringLiteral("document"), package);
    const Resident shown = residentOf(QStringLiteral("window"), package);
    const auto perBook = [books](qint64 before, qint64 after) { return double(after - before) / books; };
    const double storePerBook = perBook(store.before, store.idle);
    std::printf("resident memory per book, the document alone opened and loaded: %5.2f KiB  (baseline; %lld MiB in "
                "all)\n",
        storePerBook, store.idle / 1024);
    std::printf("resident memory per book, the window opened and painted:        %5.2f KiB  (%.2f x baseline; %lld "
                "MiB in all)\n",
        perBook(shown.before, shown.painted), perBook(shown.before, shown.painted) / storePerBook,
        shown.painted / 1024);
    std::printf("resident memory per book, the window after its idle work:       %5.2f KiB  (%.2f x baseline; %lld "
                "MiB in all; goal < 2.2 KiB)\n",
        perBook(shown.before, shown.idle), perBook(shown.before, shown.idle) / storePerBook, shown.idle / 1024);
    reportTimeToWindowShown(package, defaults, load);
    return 0;
}
