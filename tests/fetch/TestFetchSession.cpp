/*
 * Checks VLFetchSession, which gets fetchers from a library, groups them by type into managers,
 * sends every row of codes through each manager and merges the answers into one dictionary per
 * row. A test describes its sites, starts a session and lets the event loop run to the end. The
 * recorder keeps the signals: a row reports "merged" once per manager and "completed" when its
 * last manager has answered, and "finished" closes the run. Fetchers and managers live for one
 * run, while the rows stay readable until the next start that is accepted.
 */
#include <QHash>
#include <QPointer>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "FetchSessionTestSupport.h"
#include "FetchTestSupport.h"
#include "model/VLBook.h"
#include "model/VLFetchSessionLibrary.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"

using namespace FetchSessionTest;

namespace {

namespace Key = VLAttributeKey;

const QString typeX = QStringLiteral("X");
const QString typeY = QStringLiteral("Y");
// The row key of a row that holds just the ISBN "1". A key joins six codes, so five separators
// follow it.
const QString isbnRow = QStringLiteral("1_____");

// A library of scripted sites that merges as a book library does.
class FakeLibrary : public VLFetchSessionLibrary
{
public:
    // Each call builds new fetchers and hands them over to the caller. The running total in made
    // lets a test see that a second start did not reuse the first set.
    std::vector<std::unique_ptr<VLSiteFetcher>> makeFetchers() const override
    {
        std::vector<std::unique_ptr<VLSiteFetcher>> fetchers;
        for (const ScriptedSite &site : sites)
            fetchers.push_back(site.make());
        made += sites.size();
        return fetchers;
    }
    bool shouldFetchCoverImages() const override { return covers; }
    // The real merge rules of the book model are used, so the results below also depend on VLBook.
    const VLMergedKeys &mergedKeys() const override { return VLBook::mergedKeys(); }

    QList<ScriptedSite> sites;
    bool covers = false;
    // Mutable because makeFetchers is const but still has to count.
    mutable qsizetype made = 0;
};

QStringList classNamesOf(const VLFetchManager *manager)
{
    QStringList names;
    for (const VLFetcher *fetcher : manager->fetchers())
        names << fetcher->className();
    return names;
}

// The pointers are good only while the run lasts: the session drops its managers and their
// fetchers at the end.
QList<VLFetcher *> fetchersOf(const VLFetchSession &session)
{
    QList<VLFetcher *> fetchers;
    for (const VLFetchManager *manager : session.managers())
        fetchers += manager->fetchers();
    return fetchers;
}

// Every row with everything it holds, to compare before and after.
QList<QVariantMap> snapshot(const VLFetchSession &session)
{
    QList<QVariantMap> rows;
    for (const QString &key : session.rowKeys()) {
        // The row is copied out, so a snapshot does not change when the session goes on.
        const VLFetchSession::Row row = *session.row(key);
        rows.append(
            {{QStringLiteral("key"), key}, {QStringLiteral("codes"), row.codes}, {QStringLiteral("dict"), row.dict},
                {QStringLiteral("status"), row.status}, {QStringLiteral("count"), row.count}});
    }
    return rows;
}

// Built through the same localisation call with the same text as key, so the comparison does not
// depend on the language of the machine.
QString okStatus()
{
    return VLLocalizedString(QStringLiteral("ok"));
}

QString noDataStatus()
{
    return VLLocalizedString(QStringLiteral("no data"));
}

// Asks a fetcher for its own wording, as this status comes from the fetcher and not from the
// session.
QString searchCompleteStatus()
{
    return ScriptedFetcher().searchCompleteString();
}

// A site that answers each code with entries of its own.
class PerCodeSite : public ScriptedFetcher
{
public:
    // One fetcher object answers all the codes of a run, which makes it possible to see whether
    // anything of one result leaks into the next.
    explicit PerCodeSite(QHash<QString, QVariantMap> answers)
        : ScriptedFetcher(QStringLiteral("PerCode"))
        , m_answers(std::move(answers))
    {
        siteType = typeX;
        fetchable = {Key::title, Key::series, Key::publisher};
    }

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override
    {
        // The answer has to be in place before the base class starts, because the start is what
        // uses it. The manager has already renamed isbn to originalIsbn, and a code without an
        // entry gets an empty answer.
        answerAtStart = m_answers.value(input.value(Key::originalIsbn).toString());
        ScriptedFetcher::startFetchingWithDictionary(input);
    }

private:
    QHash<QString, QVariantMap> m_answers;
};

class PerCodeLibrary : public FakeLibrary
{
public:
    std::vector<std::unique_ptr<VLSiteFetcher>> makeFetchers() const override
    {
        std::vector<std::unique_ptr<VLSiteFetcher>> fetchers;
        // The site gets its own copy of the answers, so the test can still compare the results
        // with the library's.
        fetchers.push_back(std::make_unique<PerCodeSite>(answers));
        return fetchers;
    }

    QHash<QString, QVariantMap> answers;
};

class FetchSessionTest : public ::testing::Test
{
protected:
    // Waits on the session's own flag. Callers wrap it in ASSERT_TRUE, so a run that hangs stops
    // the test before its rows are read.
    static bool runToEnd(const VLFetchSession &session)
    {
        return FetchTest::waitFor([&] { return !session.isFetching(); });
    }

    // Sessions keep a pointer to the library, so it sits in the fixture and outlives those made in
    // a test body.
    FakeLibrary library;
};

// The order is isbn, lccn, upc, asin, gcdn, cbdbn, whatever order the map was filled in. A missing
// code leaves its place empty, so gcdn 77 alone gives "____77_" and cannot be taken for another
// kind of code. Blanks, hyphens and letter case are kept.
TEST(FetchSessionRowKey, JoinsTheSixCodesInTheirOrder)
{
    struct Case
    {
        const char *name;
        QVariantMap codes;
        QString key;
    };
    const Case cases[] = {
        {"an ISBN alone", {{Key::isbn, "0123456789"}}, "0123456789_____"},
        {"all six, in the fixed order",
            {{Key::cbdbn, "6"}, {Key::gcdn, "5"}, {Key::asin, "4"}, {Key::upc, "3"}, {Key::lccn, "2"},
                {Key::isbn, "1"}},
            "1_2_3_4_5_6"},
        {"a comic number", {{Key::gcdn, "77"}}, "____77_"},
        {"codes as they stand", {{Key::isbn, " 12-3 "}, {Key::lccn, "Ab"}}, " 12-3 _Ab____"},
        {"other keys play no part", {{Key::title, "T"}, {Key::upc, "9"}}, "__9___"},
        {"nor among many",
            {{Key::title, "T"}, {Key::authors, "A"}, {Key::publisher, "P"}, {Key::format, "F"}, {Key::genre, "G"},
                {Key::asin, "B0"}, {Key::lccn, "85"}},
            "_85__B0__"},
        {"a number as its text", {{Key::gcdn, 77}}, "____77_"},
        {"no code", {}, "_____"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(VLFetchSession::rowKey(test.codes), test.key);
    }
}

TEST_F(FetchSessionTest, FetchersOfOneTypeShareAManagerInTheLibrarysOrder)
{
    library.sites = {{"A1", typeX, 0}, {"A2", typeX, 1}, {"B", typeY, 2}};
    VLFetchSession session(&library);
    ASSERT_TRUE(session.start({isbnCodes("1")}));

    const QList<VLFetchManager *> managers = session.managers();
    ASSERT_EQ(managers.size(), 2);
    EXPECT_EQ(managers[0]->type(), typeX);
    EXPECT_EQ(classNamesOf(managers[0]), QStringList({"A1", "A2"}));
    EXPECT_EQ(managers[1]->type(), typeY);
    EXPECT_EQ(classNamesOf(managers[1]), QStringList({"B"}));
    for (const VLFetchManager *manager : managers) {
        for (const VLFetcher *fetcher : manager->fetchers())
            EXPECT_EQ(fetcher->fetchManager(), manager);
    }
    EXPECT_EQ(session.fetcherClassNames(), QStringList({"A1", "A2", "B"}));
    EXPECT_EQ(session.fetcherNames(), QStringList({"Scripted", "Scripted", "Scripted"}));
    EXPECT_EQ(session.fetcherCount(), 3);
    // The row counts the managers it still waits for, not the fetchers: three fetchers of two
    // types give 2.
    EXPECT_EQ(session.row(isbnRow)->count, 2);

    // The run's fetchers and managers go with it; the next start makes its own.
    QList<QPointer<QObject>> run;
    // Guarded pointers turn null when their object is deleted, so they can be checked after the
    // run without touching freed memory.
    for (QObject *object : fetchersOf(session))
        run << object;
    for (QObject *object : managers)
        run << object;
    ASSERT_TRUE(runToEnd(session));
    // The objects may be set to be deleted later, so the event loop gets a turn before they are
    // checked.
    drainEvents();
    EXPECT_TRUE(session.managers().isEmpty());
    EXPECT_EQ(session.fetcherCount(), 0);
    for (const QPointer<QObject> &object : run)
        EXPECT_TRUE(object.isNull());
    ASSERT_TRUE(session.start({isbnCodes("1")}));
    // Two starts with three sites each make 6, so nothing of the first run was used again.
    EXPECT_EQ(library.made, 6);
}

TEST_F(FetchSessionTest, RequestedKeysFollowTheCoverSettingOrTheChosenKeys)
{
    struct Manager
    {
        QString type;
        QStringList fetchers;
        QStringList keys;
    };
    struct Case
    {
        const char *name;
        bool covers;
        // Without a value no keys were chosen and the cover setting decides. With a value the
        // choice decides, and the last two cases show it winning over the setting.
        std::optional<QStringList> chosen;
        QList<Manager> managers;
    };
    // An empty list leaves it to the manager, which then asks each fetcher for its own keys.
    const QStringList none;
    const Case cases[] = {
        {"covers off: the fetchers' keys less the image keys", false, std::nullopt,
            {{typeX, {"A1", "A2"}, {Key::title, Key::authors}}, {typeY, {"B"}, {Key::publisher}}}},
        {"covers on: each fetcher its own keys", true, std::nullopt,
            {{typeX, {"A1", "A2"}, none}, {typeY, {"B"}, none}}},
        {"\"cover\" chosen: only the fetchers of a cover, asked for the eight keys", false,
            QStringList {VLFetchSession::coverKey}, {{typeX, {"A1", "A2"}, Key::imageKeys}}},
        {"keys chosen: only the fetchers of one of them, every manager asked for all", true,
            QStringList {Key::authors, Key::publisher},
            {{typeX, {"A2"}, {Key::authors, Key::publisher}}, {typeY, {"B"}, {Key::authors, Key::publisher}}}},
    };
    // In the first case the manager of A1 and A2 is asked for title and authors: their lists are
    // joined, the title is named once and the image keys are left out. B has no image key and so
    // drops out when "cover" is chosen. A1 drops out when authors and publisher are chosen, as it
    // has neither.
    library.sites = {{"A1", typeX, 0, {}, {Key::title, Key::imageUrl, Key::image}},
        {"A2", typeX, 1, {}, {Key::authors, Key::imageUrlLarge, Key::title}}, {"B", typeY, 2, {}, {Key::publisher}}};
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        library.covers = test.covers;
        VLFetchSession session(&library);
        session.setRequestedKeys(test.chosen);
        ASSERT_TRUE(session.start({isbnCodes("1")}));
        const QList<VLFetchManager *> managers = session.managers();
        ASSERT_EQ(managers.size(), test.managers.size());
        for (qsizetype index = 0; index < managers.size(); ++index) {
            EXPECT_EQ(managers[index]->type(), test.managers[index].type);
            EXPECT_EQ(classNamesOf(managers[index]), test.managers[index].fetchers);
            EXPECT_EQ(managers[index]->requestedFetchKeys(), test.managers[index].keys);
        }
        // The managers and their keys are set up within start(), so the check does not need the
        // fetches to finish.
        session.cancel();
    }
}

TEST_F(FetchSessionTest, ResultsMergeBySiteOrderWhateverTheirArrival)
{
    // The first site's manager answers first.
    struct Answer
    {
        // The lower number is the better site and wins a key that both sites have.
        qint64 order;
        QVariantMap values;
    };
    struct Case
    {
        const char *name;
        Answer first;
        Answer second;
        QVariantMap expected;
        // The keys that each result added to the row, in order of arrival. A later but worse
        // result lists just the gaps it filled.
        QList<QStringList> taken;
    };
    // With order 3 first, the row takes title "Three" and series "S3"; order 1 then replaces the
    // title and leaves the series. The other way round the row ends the same, but order 3 adds
    // only the series. A price and its currency move together: 12.0 from a GB site brings GBP and
    // replaces both 10.0 and EUR, so an amount never stands beside the other site's currency. The
    // locale in the taken keys appears even where a site names none, since a fetcher adds its own.
    const Case cases[] = {
        {"order 3, then order 1", {3, {{Key::title, "Three"}, {Key::series, "S3"}}}, {1, {{Key::title, "One"}}},
            {{Key::title, "One"}, {Key::series, "S3"}},
            {{Key::locale, Key::series, Key::title}, {Key::locale, Key::title}}},
        {"order 1, then order 3", {1, {{Key::title, "One"}}}, {3, {{Key::title, "Three"}, {Key::series, "S3"}}},
            {{Key::title, "One"}, {Key::series, "S3"}}, {{Key::locale, Key::title}, {Key::series}}},
        {"a key only order 3 has", {1, {{Key::title, "One"}}}, {3, {{Key::publisher, "P3"}}},
            {{Key::title, "One"}, {Key::publisher, "P3"}}, {{Key::locale, Key::title}, {Key::publisher}}},
        {"an equal order keeps the first", {2, {{Key::title, "First"}}},
            {2, {{Key::title, "Second"}, {Key::series, "S"}}}, {{Key::title, "First"}, {Key::series, "S"}},
            {{Key::locale, Key::title}, {Key::series}}},
        {"a price with its currency, the lower order last", {3, {{Key::price, 10.0}, {Key::priceLocale, "EUR"}}},
            {1, {{Key::price, 12.0}, {Key::locale, "GB"}}},
            {{Key::price, 12.0}, {Key::priceLocale, "GBP"}, {Key::locale, "GB"}},
            {{Key::locale, Key::price}, {Key::locale, Key::price}}},
        {"a price with its currency, the lower order first", {1, {{Key::price, 12.0}, {Key::locale, "GB"}}},
            {3, {{Key::price, 10.0}, {Key::priceLocale, "EUR"}}},
            {{Key::price, 12.0}, {Key::priceLocale, "GBP"}, {Key::locale, "GB"}}, {{Key::locale, Key::price}, {}}},
        {"a price with its own currency", {1, {{Key::price, 5.0}, {Key::priceLocale, "CAD"}}},
            {3, {{Key::title, "T"}}}, {{Key::price, 5.0}, {Key::priceLocale, "CAD"}, {Key::title, "T"}},
            {{Key::locale, Key::price}, {Key::title}}},
        // A worse result's country is left, yet still gives the currency of the price it brings.
        {"a price of the worse order with its own country", {1, {{Key::title, "One"}}},
            {3, {{Key::price, 10.0}, {Key::locale, "GB"}, {Key::title, "Three"}}},
            {{Key::title, "One"}, {Key::locale, "US"}, {Key::price, 10.0}, {Key::priceLocale, "GBP"}},
            {{Key::locale, Key::title}, {Key::price}}},
        {"authors of the worse order", {1, {{Key::authors, QVariantList {"Ann"}}}},
            {3, {{Key::authors, QVariantList {"Bob"}}, {Key::title, "T"}}},
            {{Key::authorRoleDicts, QVariantList {QVariantMap {{Key::name, "Ann"}, {Key::role, ""}}}},
                {Key::title, "T"}},
            {{Key::authors, Key::locale}, {Key::title}}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // The types differ on purpose. Two sites of one type would share a manager, and the second
        // would not be asked once the first had answered.
        library.sites
            = {{"P", typeX, test.first.order, test.first.values}, {"Q", typeY, test.second.order, test.second.values}};
        VLFetchSession session(&library);
        SessionRecorder recorder(session);
        ASSERT_TRUE(session.start({isbnCodes("1")}));
        ASSERT_TRUE(runToEnd(session));

        const QVariantMap dict = session.row(isbnRow)->dict;
        // Checks the listed keys only, as the row also holds entries such as the input code and
        // often a country that the case does not mention.
        for (auto entry = test.expected.cbegin(); entry != test.expected.cend(); ++entry)
            EXPECT_EQ(dict.value(entry.key()), entry.value()) << entry.key().toStdString();
        EXPECT_EQ(dict.value(QStringLiteral("originalIsbn")), QStringLiteral("1"));
        const QList<SessionRecorder::Signal> merged = recorder.named(QStringLiteral("merged"));
        ASSERT_EQ(merged.size(), 2);
        EXPECT_EQ(merged[0].takenKeys, test.taken[0]);
        EXPECT_EQ(merged[1].takenKeys, test.taken[1]);

        // A batch's owner follows no single result; its rows merge the same.
        VLFetchSession unfollowed(&library);
        ASSERT_TRUE(unfollowed.start({isbnCodes("1")}));
        ASSERT_TRUE(runToEnd(unfollowed));
        EXPECT_EQ(unfollowed.row(isbnRow)->dict, dict);
        EXPECT_EQ(unfollowed.row(isbnRow)->status, session.row(isbnRow)->status);
    }
}

// The better site answers with an empty text and empty lists. If these counted as values, they
// would hold their places and keep out what the worse site really found.
TEST_F(FetchSessionTest, AnEmptyTextOrListIsNoAnswer)
{
    library.sites
        = {{"P", typeX, 1, {{Key::title, ""}, {Key::authors, QVariantList()}, {Key::locSubjects, QStringList()}}},
            {"Q", typeY, 3,
                {{Key::title, "T"}, {Key::authors, QVariantList {"Ann"}}, {Key::locSubjects, QStringList {"S"}}}}};
    VLFetchSession session(&library);
    SessionRecorder recorder(session);
    ASSERT_TRUE(session.start({isbnCodes("1")}));
    ASSERT_TRUE(runToEnd(session));

    const QVariantMap dict = session.row(isbnRow)->dict;
    EXPECT_EQ(dict.value(Key::title), QStringLiteral("T"));
    // The plain list of names is stored as one dictionary per author, with an empty role where the
    // site gave none.
    EXPECT_EQ(dict.value(Key::authorRoleDicts), QVariantList({QVariantMap {{Key::name, "Ann"}, {Key::role, ""}}}));
    EXPECT_EQ(dict.value(Key::locSubjects).toStringList(), QStringList({"S"}));
    // The owner is handed the result as the row took it.
    const QVariantMap first
        = recorder.named(QStringLiteral("merged")).at(0).userInfo.value(VLFetchManager::itemDictKey).toMap();
    // The empty values are gone, and so is the country that the fetcher had added, because this
    // site found nothing. The order and the input code remain.
    EXPECT_EQ(first, QVariantMap({{QStringLiteral("originalIsbn"), "1"}, {VLFetchManager::orderKey, qint64(1)}}));
}

TEST_F(FetchSessionTest, EachResultOfASiteIsMergedAsItCameWhateverTheResultBeforeIt)
{
    // One site's answers to codes taken one after another: more keys, fewer, others, the same.
    PerCodeLibrary perCode;
    // Code 2 has no series although code 1 had one, and code 3 has no title although code 2 had
    // one. A value left over from the result before would show at once.
    perCode.answers = {{"1", {{Key::title, "T1"}, {Key::series, "S1"}}}, {"2", {{Key::title, "T2"}}},
        {"3", {{Key::series, "S3"}, {Key::publisher, "P3"}}}, {"4", {{Key::title, "T4"}, {Key::series, "S4"}}}};
    const QStringList keys = {Key::title, Key::series, Key::publisher};
    // An owner that keeps every result as it was merged, and one that follows none.
    for (const bool followed : {true, false}) {
        SCOPED_TRACE(followed);
        VLFetchSession session(&perCode);
        // The recorder is made only in the first round, so in the second the session runs with
        // nobody listening to its signals.
        std::optional<SessionRecorder> recorder;
        if (followed)
            recorder.emplace(session);
        ASSERT_TRUE(session.start({isbnCodes("1"), isbnCodes("2"), isbnCodes("3"), isbnCodes("4")}));
        ASSERT_TRUE(runToEnd(session));

        for (const QString &code :
            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}) {
            SCOPED_TRACE(code.toStdString());
            const QVariantMap dict = session.row(code + QStringLiteral("_____"))->dict;
            // All three keys are compared for every code. A key the site did not give is an
            // invalid value on both sides, so this also proves that it is absent.
            for (const QString &key : keys)
                EXPECT_EQ(dict.value(key), perCode.answers.value(code).value(key)) << key.toStdString();
        }
        if (!followed)
            continue;
        const QList<SessionRecorder::Signal> merged = recorder->named(QStringLiteral("merged"));
        ASSERT_EQ(merged.size(), 4);
        for (const SessionRecorder::Signal &heard : merged) {
            SCOPED_TRACE(heard.rowKey.toStdString());
            // The row key starts with the ISBN, so the part before the first separator is the code
            // that this result must belong to.
            const QString code = heard.rowKey.section('_', 0, 0);
            const QVariantMap result = heard.userInfo.value(VLFetchManager::itemDictKey).toMap();
            EXPECT_EQ(result.value(Key::originalIsbn), code);
            for (const QString &key : keys)
                EXPECT_EQ(result.value(key), perCode.answers.value(code).value(key)) << key.toStdString();
        }
    }
}

// A country or a currency alone is no find, and neither is an empty value. A site with nothing
// else must not fix the row's country: P comes first in order, yet the row takes FR from Q, which
// has the title. If no site found anything, the row ends with the "no data" status.
TEST_F(FetchSessionTest, OnlyASiteThatFoundSomethingSetsTheCountryAndARowOfNothingEndsNoData)
{
    struct Case
    {
        const char *name;
        ScriptedSite first;
        ScriptedSite second;
        QVariantMap dict;
        QString status;
    };
    const QString originalIsbn = QStringLiteral("originalIsbn");
    const Case cases[] = {
        {"a catalogue that found nothing sets no country", {"P", typeX, 0},
            {"Q", typeY, 1, {{Key::title, "T"}, {Key::locale, "FR"}}},
            {{originalIsbn, "1"}, {Key::title, "T"}, {Key::locale, "FR"}}, okStatus()},
        {"sites that found nothing", {"P", typeX, 0}, {"Q", typeY, 1, {{Key::priceLocale, "EUR"}}},
            {{originalIsbn, "1"}}, noDataStatus()},
        {"sites that gave up", {"P", typeX, 0, {}, {Key::title}, true}, {"Q", typeY, 1, {}, {Key::title}, true},
            {{originalIsbn, "1"}}, noDataStatus()},
        {"a site that answered only empty values", {"P", typeX, 0, {{Key::title, ""}}}, {"Q", typeY, 1},
            {{originalIsbn, "1"}}, noDataStatus()},
        // Where the find lies among the country and the empty values in key order.
        {"a find before the country and an empty value after both", {"P", typeX, 0},
            {"Q", typeY, 1, {{Key::authors, QVariantList {"Ann"}}, {Key::locale, "FR"}, {Key::title, ""}}},
            {{originalIsbn, "1"},
                {Key::authorRoleDicts, QVariantList {QVariantMap {{Key::name, "Ann"}, {Key::role, ""}}}},
                {Key::locale, "FR"}},
            okStatus()},
        {"a find after the country with an empty value between", {"P", typeX, 0},
            {"Q", typeY, 1, {{Key::locale, "FR"}, {Key::publisher, ""}, {Key::title, "T"}}},
            {{originalIsbn, "1"}, {Key::locale, "FR"}, {Key::title, "T"}}, okStatus()},
        {"an empty value after the country is no find", {"P", typeX, 0},
            {"Q", typeY, 1, {{Key::locale, "FR"}, {Key::series, ""}}}, {{originalIsbn, "1"}}, noDataStatus()},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        library.sites = {test.first, test.second};
        VLFetchSession session(&library);
        ASSERT_TRUE(session.start({isbnCodes("1")}));
        ASSERT_TRUE(runToEnd(session));
        // The whole dictionary is compared here, so a stray country or an empty value left in the
        // row fails the test.
        EXPECT_EQ(session.row(isbnRow)->dict, test.dict);
        EXPECT_EQ(session.row(isbnRow)->status, test.status);
    }
}

TEST_F(FetchSessionTest, ARefusedStartChangesNothing)
{
    const QList<ScriptedSite> sites = {{"A", typeX, 0, {{Key::title, "T"}}}, {"B", typeY, 1}};
    library.sites = sites;
    VLFetchSession session(&library);
    ASSERT_TRUE(session.start({isbnCodes("1"), isbnCodes("2")}));
    ASSERT_TRUE(runToEnd(session));
    drainEvents();
    // Taken once the events of the first run are used up, so any difference later on must come
    // from a refused start.
    const QList<QVariantMap> before = snapshot(session);
    // Connected after the first run, so the signals of that run are not counted here.
    SessionRecorder recorder(session);

    struct Case
    {
        const char *name;
        // Sets up the reason for the refusal. The end of the loop puts the sites and the chosen
        // keys back for the next case.
        std::function<void()> arrange;
        QList<QVariantMap> codes;
    };
    // The first case has four rows that hold no usable code: an empty ISBN, an LCCN of blanks, a
    // row with only a title and an empty row.
    const Case cases[] = {
        {"no row holds a code", [] {}, {{{Key::isbn, ""}}, {{Key::lccn, "  "}}, {{Key::title, "T"}}, {}}},
        {"no active site", [&] { library.sites.clear(); }, {isbnCodes("3")}},
        {"no site fills a chosen key", [&] { session.setRequestedKeys(QStringList {Key::pages}); }, {isbnCodes("3")}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        test.arrange();
        EXPECT_FALSE(session.start(test.codes));
        EXPECT_FALSE(session.isFetching());
        EXPECT_TRUE(session.managers().isEmpty());
        drainEvents();
        EXPECT_EQ(snapshot(session), before);
        EXPECT_TRUE(recorder.heard.isEmpty());
        library.sites = sites;
        session.setRequestedKeys(std::nullopt);
    }

    SCOPED_TRACE("a run in progress");
    // The refusals have left the session usable: this start is accepted and drops the rows of the
    // first run.
    ASSERT_TRUE(session.start({isbnCodes("3")}));
    const QList<VLFetchManager *> managers = session.managers();
    const QList<QVariantMap> running = snapshot(session);
    // A second start during a run must leave the managers, the rows and their contents alone. The
    // row keys at the end show that code 4 was not added.
    EXPECT_FALSE(session.start({isbnCodes("4")}));
    EXPECT_TRUE(session.isFetching());
    EXPECT_EQ(session.managers(), managers);
    EXPECT_EQ(snapshot(session), running);
    ASSERT_TRUE(runToEnd(session));
    EXPECT_EQ(session.rowKeys(), QStringList({"3_____"}));
    EXPECT_EQ(recorder.named(QStringLiteral("finished")).size(), 1);
}

TEST_F(FetchSessionTest, ACancelledRunTakesNothingMoreAndTheNextStartResetsItsRows)
{
    library.sites = {{"A", typeX, 0, {{Key::title, "T"}}}, {"B", typeY, 1, {{Key::series, "S"}}}};
    VLFetchSession session(&library);
    SessionRecorder recorder(session);
    ASSERT_TRUE(session.start({isbnCodes("1"), isbnCodes("2")}));
    // Cancelled as the first result is posted, after the session has queued its handling.
    QObject canceller;
    int posted = 0;
    VLNotificationCenter::defaultCenter().addObserver(
        VLFetchManager::doneFetchingNotification, &canceller, [&](const VLNotification &) {
            if (posted++ == 0)
                session.cancel();
        });
    // Cancelling ends the fetching state at once, so waiting for that would prove nothing.
    // Draining the events lets the handling that was already queued run and find the run gone.
    drainEvents();
    VLNotificationCenter::defaultCenter().removeObserver(&canceller);

    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(session.isFetching());
    EXPECT_TRUE(session.managers().isEmpty());
    EXPECT_TRUE(recorder.outcomes().isEmpty());
    // The rows keep what they had.
    const VLFetchSession::Row first = *session.row(isbnRow);
    // The count is still 2 and the dictionary empty, because the first result was posted but not
    // merged. The status had already changed, as it reaches the row ahead of the result.
    EXPECT_EQ(first.count, 2);
    EXPECT_TRUE(first.dict.isEmpty());
    EXPECT_EQ(first.status, searchCompleteStatus());

    recorder.heard.clear();
    ASSERT_TRUE(session.start({isbnCodes("1"), isbnCodes("2")}));
    for (const QString &key : session.rowKeys()) {
        const VLFetchSession::Row row = *session.row(key);
        // The same codes give the same row keys, so this shows that the old status and count are
        // reset and not carried on.
        EXPECT_EQ(row.status, VLFetchSession::waitingStatus);
        EXPECT_EQ(row.count, 2);
        EXPECT_TRUE(row.dict.isEmpty());
    }
    ASSERT_TRUE(runToEnd(session));
    // Two rows with two managers each give four merges, and nothing from the cancelled run is
    // added to them.
    EXPECT_EQ(recorder.named(QStringLiteral("merged")).size(), 4);
    EXPECT_EQ(recorder.named(QStringLiteral("finished")).size(), 1);
    for (const QString &key : session.rowKeys()) {
        EXPECT_EQ(session.row(key)->status, okStatus());
        EXPECT_EQ(session.attributesForRow(key).value(Key::series), QStringLiteral("S"));
    }
}

// Each round deletes the session from within one kind of signal. The session must not touch its
// own members after emitting, nor send another signal.
TEST_F(FetchSessionTest, TheSessionMayBeDestroyedFromItsSignals)
{
    library.sites = {{"A", typeX, 0, {{Key::title, "T"}}}, {"B", typeY, 1}};
    for (const QString signal : {"status", "merged", "completed", "finished"}) {
        SCOPED_TRACE(signal.toStdString());
        // Created with new because the handler deletes it. The guarded pointer tells when that has
        // happened and keeps the handler from deleting twice.
        auto *session = new VLFetchSession(&library);
        QPointer<VLFetchSession> alive(session);
        SessionRecorder recorder(*session);
        recorder.onSignal = [&](const SessionRecorder::Signal &heard) {
            if (heard.name == signal && alive)
                delete session;
        };
        ASSERT_TRUE(session->start({isbnCodes("1"), isbnCodes("2")}));
        ASSERT_TRUE(FetchTest::waitFor([&] { return alive.isNull(); }));
        drainEvents();
        // The signal that brought the deletion has to be the last one heard; a later one would
        // come from a destroyed session.
        EXPECT_EQ(recorder.heard.constLast().name, signal);
    }

    // Nothing of the destroyed sessions stays behind to disturb the next.
    VLFetchSession session(&library);
    ASSERT_TRUE(session.start({isbnCodes("1")}));
    ASSERT_TRUE(runToEnd(session));
    EXPECT_EQ(session.row(isbnRow)->status, okStatus());
}

TEST_F(FetchSessionTest, TwoSessionsOnOneLibraryEachSeeOnlyTheirOwn)
{
    library.sites = {{"A", typeX, 0, {{Key::title, "T"}}}, {"B", typeY, 1}};
    VLFetchSession first(&library);
    VLFetchSession second(&library);
    SessionRecorder firstHeard(first);
    SessionRecorder secondHeard(second);
    ASSERT_TRUE(first.start({isbnCodes("1")}));
    // Both sessions have a row for code 1 with the same key. A result that reached the wrong
    // session would therefore be accepted there and upset the counts below.
    ASSERT_TRUE(second.start({isbnCodes("2"), isbnCodes("1")}));
    const QList<VLFetcher *> firstFetchers = fetchersOf(first);
    const QList<VLFetcher *> secondFetchers = fetchersOf(second);
    // The two sets must not share a fetcher, since a fetcher holds the state of one run.
    EXPECT_FALSE(QSet<VLFetcher *>(firstFetchers.cbegin(), firstFetchers.cend())
                     .intersects(QSet<VLFetcher *>(secondFetchers.cbegin(), secondFetchers.cend())));
    ASSERT_TRUE(runToEnd(first));
    ASSERT_TRUE(runToEnd(second));

    struct Expected
    {
        const char *name;
        const SessionRecorder &heard;
        qsizetype rows;
    };
    // With one row the first session hears 3 status signals and 2 merges; with two rows the second
    // hears 6 and 4. Each finishes once.
    const Expected sessions[] = {{"first", firstHeard, 1}, {"second", secondHeard, 2}};
    for (const Expected &session : sessions) {
        SCOPED_TRACE(session.name);
        // Each of its two fetchers reports once per row, and each row once more as it completes.
        EXPECT_EQ(session.heard.named(QStringLiteral("status")).size(), 3 * session.rows);
        EXPECT_EQ(session.heard.named(QStringLiteral("merged")).size(), 2 * session.rows);
        EXPECT_EQ(session.heard.named(QStringLiteral("completed")).size(), session.rows);
        EXPECT_EQ(session.heard.named(QStringLiteral("finished")).size(), 1);
    }
    for (const SessionRecorder::Signal &heard : firstHeard.heard) {
        // The closing signal concerns the whole run and carries no row key, so it is left out
        // here.
        if (!heard.rowKey.isEmpty()) {
            EXPECT_EQ(heard.rowKey, isbnRow);
        }
    }
}

TEST_F(FetchSessionTest, AOneRowRunAsTheEditorDrivesIt)
{
    library.sites = {{"A1", typeX, 0, {{Key::title, "T"}}}, {"A2", typeX, 1},
        {"B", typeY, 2, {{Key::title, "Other"}, {Key::publisher, "P"}}}};
    VLFetchSession session(&library);
    SessionRecorder recorder(session);
    const QString row = QStringLiteral("1_L____");
    // Two codes in one map make one row and not two, with the ISBN and the LCCN in the first two
    // places of its key.
    ASSERT_TRUE(session.start({{{Key::isbn, "1"}, {Key::lccn, "L"}}}));
    // The progress bar runs from 0 to the fetchers plus one.
    EXPECT_EQ(session.fetcherCount(), 3);
    ASSERT_TRUE(runToEnd(session));

    // Three fetchers give only two merges: A1 answers for its manager, so A2 is not asked.
    EXPECT_EQ(recorder.outcomes(), QStringList({"merged", "merged", "completed", "finished"}));
    const QList<SessionRecorder::Signal> merged = recorder.named(QStringLiteral("merged"));
    EXPECT_EQ(merged[0].userInfo.value(VLFetchManager::fetcherKey), QStringLiteral("A1"));
    // The count includes the skipped A2. Together with the 1 from B's manager it makes 3, and the
    // completed row brings a progress bar to its end at 4.
    EXPECT_EQ(merged[0].userInfo.value(VLFetchManager::countKey).toLongLong(), 2);
    EXPECT_EQ(merged[0].takenKeys, QStringList({Key::locale, Key::title}));
    EXPECT_EQ(merged[1].userInfo.value(VLFetchManager::fetcherKey), QStringLiteral("B"));
    EXPECT_EQ(merged[1].userInfo.value(VLFetchManager::countKey).toLongLong(), 1);
    // B also has a title, but the row already holds the one from A1, whose order is better. The
    // same goes for the country.
    EXPECT_EQ(merged[1].takenKeys, QStringList({Key::publisher}));
    for (const SessionRecorder::Signal &heard : recorder.heard) {
        if (heard.name != QStringLiteral("finished")) {
            EXPECT_EQ(heard.rowKey, row);
        }
    }
    EXPECT_EQ(session.row(row)->status, okStatus());
    const QVariantMap attributes = session.attributesForRow(row);
    // The attributes carry the codes under their plain names, ready for an item, while the results
    // hold them under names such as originalIsbn.
    EXPECT_EQ(attributes.value(Key::isbn), QStringLiteral("1"));
    EXPECT_EQ(attributes.value(Key::lccn), QStringLiteral("L"));
    EXPECT_EQ(attributes.value(Key::title), QStringLiteral("T"));
    EXPECT_EQ(attributes.value(Key::publisher), QStringLiteral("P"));
}

TEST_F(FetchSessionTest, EachRowCompletesAsSoonAsItsManagersHaveAnswered)
{
    library.sites = {{"A", typeX, 0, {{Key::title, "T"}}}, {"B", typeY, 1, {{Key::series, "S"}}}};
    VLFetchSession session(&library);
    SessionRecorder recorder(session);
    // What the scan window sees as it makes each item.
    struct Completed
    {
        QString key;
        VLFetchSession::Row row;
        QVariantMap attributes;
        qint64 lastRowCount;
    };
    QList<Completed> completed;
    // Everything is copied inside the handler, because the rows go on changing and the test wants
    // their state at the moment of the signal.
    recorder.onSignal = [&](const SessionRecorder::Signal &heard) {
        if (heard.name == QStringLiteral("completed"))
            completed.append({heard.rowKey, *session.row(heard.rowKey), session.attributesForRow(heard.rowKey),
                session.row(QStringLiteral("3_____"))->count});
    };
    ASSERT_TRUE(session.start({isbnCodes("1"), isbnCodes("2"), isbnCodes("3")}));
    ASSERT_TRUE(runToEnd(session));

    ASSERT_EQ(completed.size(), 3);
    const QStringList keys = {"1_____", "2_____", "3_____"};
    for (qsizetype index = 0; index < completed.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(completed[index].key, keys[index]);
        // A row is complete when no manager is left to answer, so its count is 0 and its final
        // status is set before the signal goes out.
        EXPECT_EQ(completed[index].row.count, 0);
        EXPECT_EQ(completed[index].row.status, okStatus());
        EXPECT_EQ(completed[index].attributes.value(Key::isbn), keys[index].section('_', 0, 0));
        EXPECT_EQ(completed[index].attributes.value(Key::series), QStringLiteral("S"));
    }
    // The first row was complete while the last still waited for a manager: a manager whose
    // fetchers answer at once may have run ahead through the codes, but no row waits for the others.
    EXPECT_GE(completed[0].lastRowCount, 1);
    EXPECT_EQ(recorder.outcomes().constLast(), QStringLiteral("finished"));
    EXPECT_EQ(recorder.named(QStringLiteral("finished")).size(), 1);
}

TEST_F(FetchSessionTest, OnlyACompletedRowsAttributesAreTakenAndOnlyOnce)
{
    library.sites = {{"A", typeX, 0, {{Key::title, "T"}}}, {"B", typeY, 1, {{Key::series, "S"}}}};
    VLFetchSession session(&library);
    SessionRecorder recorder(session);
    QVariantMap whileAsked;
    QVariantMap keptWhileAsked;
    QVariantMap taken;
    QVariantMap takenAgain;
    recorder.onSignal = [&](const SessionRecorder::Signal &heard) {
        // After the last merge no manager is outstanding, so the guard picks the merge at which
        // the row still waits for the other manager.
        if (heard.name == QStringLiteral("merged") && session.row(heard.rowKey)->count > 0) {
            // Taking too early returns nothing and must leave the row's dictionary in place, or
            // the second merge would lose what the first had brought.
            whileAsked = session.takeCompletedRowDict(heard.rowKey);
            keptWhileAsked = session.row(heard.rowKey)->dict;
        } else if (heard.name == QStringLiteral("completed")) {
            // The first call hands the contents over and empties the row; the second finds nothing
            // left. An owner that needs the values twice has to keep them.
            taken = session.takeCompletedRowDict(heard.rowKey);
            takenAgain = session.takeCompletedRowDict(heard.rowKey);
        }
    };
    ASSERT_TRUE(session.start({isbnCodes("1")}));
    ASSERT_TRUE(runToEnd(session));

    EXPECT_TRUE(whileAsked.isEmpty());
    EXPECT_FALSE(keptWhileAsked.isEmpty());
    EXPECT_EQ(taken.value(Key::title), QStringLiteral("T"));
    EXPECT_EQ(taken.value(Key::series), QStringLiteral("S"));
    EXPECT_EQ(taken.value(QStringLiteral("originalIsbn")), QStringLiteral("1"));
    EXPECT_TRUE(takenAgain.isEmpty());
    // An unknown row key gives an empty map, just as a row that is not complete does.
    EXPECT_TRUE(session.takeCompletedRowDict(QStringLiteral("no such row")).isEmpty());
}

} // namespace
