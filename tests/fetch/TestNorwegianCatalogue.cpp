/*
 * Runs the fetcher against two loopback servers, one for the catalogue and one for its cover
 * service, and compares both the requests they received and the values handed back. A lookup goes
 * through a search by ISBN, the record page, a POST of the display form and, when the MARC answer
 * shows a usable small cover, a request for the large one. The fixture sets a good answer for each
 * step, and a test replaces the one it is about before the lookup starts. The MARC text reader is
 * also tested alone on short strings.
 */
#include <QSet>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <optional>

#include "CatalogueLookupTest.h"
#include "CatalogueTestSupport.h"
#include "fetch/catalogues/VLFetcherBooksNationalLibraryOfNorway.h"
#include "fetch/catalogues/VLNorwegianMarcText.h"
#include "model/VLAttributeKeys.h"

using namespace CatalogueTest;
using Norway = VLFetcherBooksNationalLibraryOfNorway;
using Field = VLMarcFieldTable::Field;

namespace {

// The ten-digit form of 978-0-394-52923-3: the prefix 978 goes and the check digit is worked out
// anew, 5 in place of 3. A lookup with the long form must search for this one.
const QString isbn10 = QStringLiteral("0394529235");
const QString recordTarget = QStringLiteral("/ask/action/show?pid=123");
const QString formTarget = QStringLiteral("/ask/action/eksport");
// The two folders are the last digits of the cover's number, the very last one first: 12345 lies
// in 5/4.
const QString largeCoverTarget = QStringLiteral("/bilde/forside/images/stor/5/4/STOR_12345.jpg");

QString searchTarget(const QString &isbn = isbn10)
{
    return QStringLiteral("/ask/action/result?cmd=&kilde=biblio&fid=isbn&term=%1&op=and&fid=bd&term=&bibliografi=ingen"
                          "&arstall=&sortering=sortdate-&treffPrSide=10")
        .arg(isbn);
}

// A MARC answer of the lines, with the small cover when one is given.
QByteArray marcAnswer(const QString &lines, const QString &smallCover = QString())
{
    QString page = QStringLiteral("<html><body>");
    if (!smallCover.isEmpty())
        page += QStringLiteral("<img src=\"%1\">").arg(smallCover);
    return (page + QStringLiteral("<pre>\n") + lines + QStringLiteral("\n</pre></body></html>")).toUtf8();
}

// The catalogue on `server`, its cover service on `covers`.
class NorwegianCatalogue : public LookupTest
{
protected:
    void SetUp() override
    {
        LookupTest::SetUp();
        ASSERT_TRUE(covers.isListening());
        hosts.set(Norway::coverSite, covers.baseUrl().toString());
        server.setPage(QStringLiteral("/ask/action/result"), page("no-search.html"));
        server.setPage(QStringLiteral("/ask/action/show"), page("no-record.html"));
        server.setPage(formTarget, filled("no-marc.html"));
        covers.setPage(
            QStringLiteral("/bilde/forside/images/stor/5/4/STOR_12345.jpg"), FetchTest::picture(30, 45), "image/png");
    }

    // The servers' addresses are not known until they run, so stored pages hold placeholders.
    // page() is given the catalogue's address, and "@OTHER@" is replaced here by that of the cover
    // service.
    QByteArray filled(const QString &name) const
    {
        return page(name, server.baseUrl()).replace("@OTHER@", covers.baseUrl().toString().toUtf8());
    }

    VLTest::LoopbackHttpServer covers;
    VLTest::SiteHostsOverride hosts {{Norway::catalogue().site}, server.baseUrl()};
};

TEST_F(NorwegianCatalogue, PostsTheDisplayFormAndReadsTheMarcText)
{
    Norway norway;
    const Run run = lookUp(norway, {{{"isbn", "978-0-394-52923-3"}}});
    EXPECT_EQ(targets(), (QStringList {searchTarget(), recordTarget, formTarget}));
    EXPECT_EQ(targetsOf(covers), QStringList {largeCoverTarget});
    EXPECT_EQ(found(run),
        (QVariantMap {
            {"title", "Sult roman"},
            {"authors", QStringList {"Knut Hamsun", "John, jr. Smith"}},
            {"deweyClassNumber", "839.8236 23"},
            {"publisher", "Gyldendal"},
            {"datePublished", middleOfYear(1999)},
            {"datePublishedBitFlag", 2},
            {"pages", 367},
            {"placePublished", "Oslo"},
            {"editionNumber", "3. utg."},
            {"series", "Gyldendals bibliotek"},
            {"volumeNumber", "12"},
            {"language", "Bokmål, Norwegian"},
            {"originalLanguage", "English"},
            {"imageUrl", covers.baseUrl().toString() + largeCoverTarget},
            {"image", FetchTest::picture(30, 45)},
        }));
    // found() leaves the locale out, as the comparison above shows, so it is checked on the raw
    // result.
    EXPECT_EQ(run.results.value(0).value("locale"), "NO");
}

// The form goes exactly as a browser sends it from the record page.
TEST_F(NorwegianCatalogue, TheFormPostAsTheWireCarriesIt)
{
    Norway norway;
    lookUp(norway, {{{"isbn", isbn10}}});
    const QList<VLTest::LoopbackHttpServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 3);
    for (const qsizetype index : {0, 1})
        EXPECT_EQ(requests.at(index).method, "GET");
    const VLTest::LoopbackHttpServer::Request &post = requests.at(2);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, formTarget);
    EXPECT_EQ(post.body,
        "visningsformat=bibsysmarc&eksportFormat=endnote&eksportEpostAdresse=&eksportEpostFormat=fortekst&cmd=");
    EXPECT_EQ(post.headers.value("content-type"), "application/x-www-form-urlencoded");
    // The referer is the record page's address without its query, so "?pid=123" does not appear.
    EXPECT_EQ(post.headers.value("referer"), "http://" + server.baseUrl().authority() + "/ask/action/show");
    EXPECT_EQ(post.headers.value("content-length"), QString::number(post.body.size()));
}

TEST_F(NorwegianCatalogue, ARefusedImageKeepsItsAddress)
{
    // An answer that is no picture replaces the one from SetUp(). The address comes from the MARC
    // answer and not from the download, so it stays in the result and just the image is missing.
    covers.setPage(largeCoverTarget, "<html>Ikke funnet</html>");
    Norway norway;
    const QVariantMap result = found(lookUp(norway, {{{"isbn", isbn10}}}));
    EXPECT_EQ(targetsOf(covers), QStringList {largeCoverTarget});
    EXPECT_EQ(result.value("imageUrl"), covers.baseUrl().toString() + largeCoverTarget);
    EXPECT_FALSE(result.contains("image"));
}

// One lookup with some answers replaced. A case names just the members it needs, so the defaults
// have to describe the usual run.
struct NorwegianCase
{
    const char *name;
    QByteArray hitList {}; // null: the fixture's
    // A field line is "*", a tag of three characters, two indicators and then the subfields, each
    // a "$" with a one-character code and its text. In "*24510$aTitel" the tag is 245, the
    // indicators are 1 and 0, and subfield a is "Titel".
    QString lines {}; // the MARC answer's lines; null: the fixture's answer
    QVariantMap expected {}; // besides the input, "locale" and the cover
    QStringList targets {}; // empty: the search, the record and the form
    QStringList coverTargets {}; // the cover service's
    // Has an effect just together with lines, because the fixture's answer brings its own cover.
    QString smallCover {}; // in the MARC answer; "@OTHER@" stands for the cover service
    bool coversOff = false;
};

class NorwegianCases : public NorwegianCatalogue, public ::testing::WithParamInterface<NorwegianCase>
{
};

TEST_P(NorwegianCases, LookUp)
{
    const NorwegianCase &test = GetParam();
    if (!test.hitList.isNull())
        server.setPage(QStringLiteral("/ask/action/result"), test.hitList);
    if (!test.lines.isNull())
        server.setPage(formTarget,
            marcAnswer(test.lines, QString(test.smallCover).replace("@OTHER@", covers.baseUrl().toString())));
    Norway norway;
    // Left empty, the list sets no limit and the cover is fetched too. With covers off, the wanted
    // keys are named one by one without the image keys, and no request may then reach the cover
    // service.
    QStringList requested;
    if (test.coversOff) {
        for (const QString &key : norway.fetchableKeys()) {
            if (!VLAttributeKey::imageKeys.contains(key))
                requested.append(key);
        }
    }
    QVariantMap result = found(lookUp(norway, {{{"isbn", isbn10}}}, requested));
    // The cover is judged by the requests to its service, so its address and picture are taken out
    // and the cases need not repeat them.
    result.remove(QStringLiteral("imageUrl"));
    result.remove(QStringLiteral("image"));
    EXPECT_EQ(result, test.expected);
    const QStringList expectedTargets
        = test.targets.isEmpty() ? QStringList {searchTarget(), recordTarget, formTarget} : test.targets;
    EXPECT_EQ(targets(), expectedTargets);
    EXPECT_EQ(targetsOf(covers), test.coverTargets);
}

// LookUp puts the cover service's address in for "@OTHER@". The number 12345 gives the folders 5
// and 4 of largeCoverTarget; an id with a single digit, such as 7, has none for the second folder
// and yields no cover.
const QString cover = QStringLiteral("@OTHER@/bilde/forside/?size=mini&id=X_12345.jpg");

// Several cases settle which field wins. Names of the 100 come before those of the 700 whatever
// their order in the text. A 260 shuts out the 264 entirely: Bergen is the place, and Gyldendal is
// not taken although the 260 has no publisher. Among 264 fields the one with second indicator 1
// counts, so the year is 2019 and not 2018. Series and volume are chosen separately: "Serien"
// comes from the 440 while "bd. 2" stays from the 490. A page count must open its text, so " 367
// s." gives none.
INSTANTIATE_TEST_SUITE_P(Cases, NorwegianCases,
    ::testing::Values(NorwegianCase {.name = "ALinkFromTheActionFolder",
                          .hitList = "<a href=\"show?pid=9\">",
                          .lines = "*250  $a2. utg.",
                          .expected = {{"editionNumber", "2. utg."}},
                          .targets = {searchTarget(), "/ask/action/show?pid=9", formTarget}},
        NorwegianCase {.name = "ALinkWithTheFolderButNoRoot",
            .hitList = "<a href=\"ask/action/show?pid=9\">",
            .lines = "*250  $a2. utg.",
            .expected = {{"editionNumber", "2. utg."}},
            .targets = {searchTarget(), "/ask/action/show?pid=9", formTarget}},
        NorwegianCase {
            .name = "AHitListWithoutHits", .hitList = "<html>Ingen treff</html>", .targets = {searchTarget()}},
        NorwegianCase {.name = "ALinkBeforeTheWindowIsNotTaken",
            .hitList = ("<a href=\"/ask/action/show?pid=1\">" + QString(120, u'.') + "?pid=2").toUtf8(),
            .targets = {searchTarget()}},
        NorwegianCase {.name = "TitleAndSubtitleWithTheirIndicators",
            .lines = "*24510$aTitel$bundertittel",
            .expected = {{"title", "Titel undertittel"}}},
        NorwegianCase {.name = "AContinuedLineJoinsWithABlank",
            .lines = "*24510$aEn lang\ntittel$bmed mer",
            .expected = {{"title", "En lang tittel med mer"}}},
        NorwegianCase {.name = "ARepeatedCodeKeepsItsLastText",
            .lines = "*250  $aførste$aandre",
            .expected = {{"editionNumber", "andre"}}},
        NorwegianCase {.name = "NamesOf100Before700",
            .lines = "*700 1$aSmith, John, jr.\n*100 0$aHamsun, Knut\n*700 1$aUten Komma",
            .expected = {{"authors", QStringList {"Knut Hamsun", "John, jr. Smith", "Uten Komma"}}}},
        NorwegianCase {.name = "AYearAfterALetter",
            .lines = "*260  $cc2005",
            .expected = {{"datePublished", middleOfYear(2005)}, {"datePublishedBitFlag", 2}}},
        NorwegianCase {.name = "NoDateOfTwoYears", .lines = "*260  $c1999-2005"},
        NorwegianCase {.name = "PagesAtTheStart", .lines = "*300  $a367 s.", .expected = {{"pages", 367}}},
        NorwegianCase {.name = "NoPagesAfterABlank", .lines = "*300  $a 367 s."},
        NorwegianCase {.name = "NoPagesAfterABracket", .lines = "*300  $a[8], 367 s."},
        NorwegianCase {.name = "APlaceInBrackets", .lines = "*260  $a[Oslo]", .expected = {{"placePublished", "Oslo"}}},
        NorwegianCase {.name = "ThePublicationOfAnRdaRecord",
            .lines = "*264 4$c\u00a92018\n*264 1$aOslo$bGyldendal$c2019",
            .expected = {{"placePublished", "Oslo"}, {"publisher", "Gyldendal"}, {"datePublished", middleOfYear(2019)},
                {"datePublishedBitFlag", 2}}},
        NorwegianCase {.name = "The260BeforeThe264",
            .lines = "*260  $aBergen\n*264 1$aOslo$bGyldendal",
            .expected = {{"placePublished", "Bergen"}}},
        NorwegianCase {.name = "TheSeriesOfThe440WhenThe490HasNone",
            .lines = "*490  $vbd. 2\n*440  $aSerien",
            .expected = {{"series", "Serien"}, {"volumeNumber", "bd. 2"}}},
        NorwegianCase {
            .name = "NoOriginalLanguageWithoutD", .lines = "*008  $cnor", .expected = {{"language", "Norwegian"}}},
        NorwegianCase {.name = "TheLargeCoverInFoldersOfTheLastDigits",
            .lines = "*250  $a2. utg.",
            .expected = {{"editionNumber", "2. utg."}},
            .coverTargets = {largeCoverTarget},
            .smallCover = cover},
        NorwegianCase {.name = "ASingleDigitCoverIdGivesNoCover",
            .lines = "*250  $a2. utg.",
            .expected = {{"editionNumber", "2. utg."}},
            .smallCover = QStringLiteral("@OTHER@/bilde/forside/?size=mini&id=X_7.jpg")},
        NorwegianCase {.name = "ASmallCoverOnAnotherHostIsNotFollowed",
            .lines = "*250  $a2. utg.",
            .expected = {{"editionNumber", "2. utg."}},
            .smallCover = QStringLiteral("http://elsewhere.invalid/bilde/forside/?size=mini&id=X_12345.jpg")},
        NorwegianCase {.name = "NoCoverRequestWhenCoversAreOff",
            .lines = "*250  $a2. utg.",
            .expected = {{"editionNumber", "2. utg."}},
            .smallCover = cover,
            .coversOff = true}),
    [](const ::testing::TestParamInfo<NorwegianCase> &info) { return std::string(info.param.name); });

// --- The MARC text on its own ------------------------------------------------------------------------

TEST_F(NorwegianCatalogue, DamagedPagesEndInOneHandOverEach)
{
    // The four steps take turns, each starting from its good answer. The last call names the
    // server because the cover does not come from the catalogue.
    expectOneHandOverEach<Norway>(QStringLiteral("/ask/action/result"), page("no-search.html"), isbn10);
    expectOneHandOverEach<Norway>(QStringLiteral("/ask/action/show"), page("no-record.html"), isbn10);
    expectOneHandOverEach<Norway>(formTarget, filled("no-marc.html"), isbn10);
    expectOneHandOverEach<Norway>(covers, largeCoverTarget, FetchTest::picture(30, 45), isbn10);
}

TEST(NorwegianMarcText, FieldsWithTheirIndicators)
{
    // A field starts where "*" opens a line of the first block, so " x *ignored" and the second
    // block give nothing. The 650 has no subfield and is left out. The line after "*100 0$aA"
    // continues that field.
    const std::optional<VLMarcFieldTable> table = VLNorwegianMarcText::read(
        QStringLiteral("<html><pre>\n x *ignored\n*24510$aTitel$bundertittel\n*245  $aTitel\n*650  \n*100 0$aA\n"
                       "continued $b x \n</pre><pre>*999  $aSecond block</pre>"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->keys(), (QStringList {"100", "245"}));
    // A repeated tag keeps one field for each of its lines, in page order. A blank indicator is
    // not stored, so the second 245 has subfield a alone.
    EXPECT_EQ(table->fields("245"),
        (QList<Field> {
            {{"a", "Titel"}, {"b", "undertittel"}, {"_indicator1", "1"}, {"_indicator2", "0"}}, {{"a", "Titel"}}}));
    // The blank at the very end of the field is dropped, while the one after "continued" and the
    // one before "x" belong to their subfields and stay.
    EXPECT_EQ(table->fields("100"), (QList<Field> {{{"a", "A continued "}, {"b", " x"}, {"_indicator2", "0"}}}));
}

// A line break is a blank wherever it falls in a field line, the tag included.
TEST(NorwegianMarcText, LineBreaksInATagAndACodeReadAsBlanks)
{
    // A break takes up a character position like any other: "*24", break, "10" gives the tag "24 "
    // and the indicators 1 and 0. After "*100" the break and the blank fill both indicators, and
    // the break after "$" becomes the code, so subfield " " has the text "x".
    const std::optional<VLMarcFieldTable> table
        = VLNorwegianMarcText::read(QStringLiteral("<pre>*24\n10$aTitel\n*100\n $\nx</pre>"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->keys(), (QStringList {"100", "24 "}));
    EXPECT_EQ(table->fields("24 "), (QList<Field> {{{"a", "Titel"}, {"_indicator1", "1"}, {"_indicator2", "0"}}}));
    EXPECT_EQ(table->fields("100"), (QList<Field> {{{" ", "x"}}}));
}

TEST(NorwegianMarcText, NothingWithoutTheBlock)
{
    for (const char *text : {"", "  \n ", "<html>*245  $aTitel</html>", "<pre>*245  $aTitel"})
        EXPECT_FALSE(VLNorwegianMarcText::read(QString::fromUtf8(text))) << text;
    // A closed but empty block still counts as a block: the table exists and has no fields, unlike
    // the nullopt for a missing or unclosed one.
    EXPECT_TRUE(VLNorwegianMarcText::read(QStringLiteral("<pre></pre>"))->isEmpty());
}

TEST(NorwegianCatalogueIdentity, NamesAndKeys)
{
    // LookUp filters this same list of keys when covers are off, so a new image key must also be
    // in VLAttributeKey::imageKeys to be left out there.
    expectIdentity(Norway(),
        {.className = "VLFetcherBooksNationalLibraryOfNorway",
            .sourceIdentifier = "Books_NO_NationalLibrary",
            .locale = "NO",
            .name = "National Library of Norway",
            .fetchableKeys = {"title", "authors", "publisher", "placePublished", "datePublished",
                "datePublishedBitFlag", "pages", "deweyClassNumber", "editionNumber", "series", "volumeNumber",
                "language", "originalLanguage", "imageUrl", "imageUrlLarge", "image", "imageLarge"}});
}

} // namespace
