/*
 * Reads MARC XML records through VLXMLParserLOC and checks which keys they yield and how their
 * values are tidied. readRecord() starts from a dictionary that already holds two entries, lets
 * the parser add the requested keys and returns it, so a test compares one finished map. A stored
 * full record is compared entry for entry, while two tables of small records name the keys that
 * must be present or missing. The last tests call two helpers directly: the check of publication
 * indicators and the cleaning of an ISBN.
 */
#include <QVariantMap>
#include <gtest/gtest.h>

#include "CatalogueTestSupport.h"
#include "fetch/catalogues/VLCatalogueFetcher.h"
#include "fetch/catalogues/VLFetcherBooksLOC.h"
#include "fetch/catalogues/VLPublicationStatement.h"
#include "fetch/catalogues/VLXMLParserLOC.h"

using namespace CatalogueTest;

namespace {

const QStringList everyKey = VLFetcherBooksLOC().fetchableKeys();

QVariantMap readRecord(const QByteArray &bytes, const QStringList &keys = everyKey)
{
    // The parser writes into the caller's map. These two entries are there beforehand and must
    // still be there afterwards, even when the requested keys do not name them.
    QVariantMap dict {{"originalIsbn", "0394529235"}, {"locale", "US"}};
    VLXMLParserLOC::read(bytes, dict, keys);
    return dict;
}

TEST(MarcXmlReader, ReadsEveryFieldOfAFullRecord)
{
    const QVariantMap dict = readRecord(page("loc-record.xml"));
    // One person appears here in two forms: the authors are turned around to Edith Marlowe, while
    // the subjects keep the catalogue's order and the year of birth. The year 1985 is stored as
    // the middle of that year with bit flag 2.
    const QVariantMap expected {
        {"originalIsbn", "0394529235"},
        {"locale", "US"},
        {"lccn", "85001234"},
        {"isbn", "0394529235"},
        {"locSubjects", QStringList {"Marlowe, Edith, 1921-", "Lighthouses Fiction. Brittany"}},
        {"authors", QStringList {"Edith Marlowe", "Arthur Quill"}},
        {"title", "Harbour lights & lanterns : a novel"},
        {"deweyClassNumber", "843/.914 19"},
        {"publisher", "Fennel Press"},
        {"placePublished", "New York"},
        {"locClassification", "PQ2603.E362 H37 1985"},
        {"language", "English"},
        {"originalLanguage", "French"},
        {"datePublished", middleOfYear(1985)},
        {"datePublishedBitFlag", 2},
        {"pages", 345},
        {"volumeNumber", "v. 3"},
        {"series", "Coastal tales"},
        {"editionNumber", "2nd ed."},
    };
    for (auto entry = expected.cbegin(); entry != expected.cend(); ++entry)
        EXPECT_EQ(dict.value(entry.key()), entry.value()) << entry.key().toStdString();
    // The loop finds wrong or missing values; the equal sizes rule out entries that were not
    // expected.
    EXPECT_EQ(dict.size(), expected.size());
}

// A backfill of some keys rewrites nothing else.
TEST(MarcXmlReader, WritesOnlyTheRequestedKeys)
{
    const QVariantMap dict = readRecord(page("loc-record.xml"), {"pages", "title"});
    // keys() of a QMap is sorted, so this list is in alphabetical order and not in the order
    // requested.
    EXPECT_EQ(dict.keys(), (QStringList {"locale", "originalIsbn", "pages", "title"}));
    EXPECT_EQ(dict.value("pages"), 345);
}

struct RecordCase
{
    const char *name;
    QByteArray record;
    // Keys named neither here nor in absent are not checked.
    QVariantMap present;
    QStringList absent;
};

class MarcXmlRecords : public ::testing::TestWithParam<RecordCase>
{
};

// Runs for both tables below. Punctuation at the end of a value is the delicate part: "New York :"
// loses its colon and "Chabon, Michael." its full stop, but "Washington, D.C. :" and "Smithsonian
// Books, Inc." keep their stops, which belong to abbreviations. Of two 264 fields in one record,
// the one whose second indicator is 1 gives publisher, place and the year 2019, and the 2018
// beside it under indicator 4 is passed over.
TEST_P(MarcXmlRecords, MapAsTheCatalogueMeansThem)
{
    const QVariantMap dict = readRecord(GetParam().record);
    for (auto entry = GetParam().present.cbegin(); entry != GetParam().present.cend(); ++entry)
        EXPECT_EQ(dict.value(entry.key()), entry.value()) << entry.key().toStdString();
    for (const QString &key : GetParam().absent)
        EXPECT_FALSE(dict.contains(key)) << key.toStdString() << " " << dict.value(key).toString().toStdString();
}

const QString extent = QStringLiteral("300");

// From "2 v. (xii, 1024 p.)" the number before the p is taken, 1024 and not 2; 0 and 123456 are
// outside the range accepted and give no key. c1985 gives its year, but 19-- is no full year and
// gives neither date key. The two subjects differ by a full stop that does not count, so one
// remains. Broken XML keeps the fields that were closed before the break: the title is there, the
// cut edition is not.
INSTANTIATE_TEST_SUITE_P(Cases, MarcXmlRecords,
    ::testing::Values(
        RecordCase {"AmpersandInTitleAndSubject",
            record(dataField("245", {"a", "Salt &amp; stone /"}) + dataField("650", {"a", "Salt &amp; stone."})),
            {{"title", "Salt & stone"}, {"locSubjects", QStringList {"Salt & stone"}}}, {}},
        RecordCase {"CharacterReferencesKeepTheWholeText", record(dataField("245", {"a", "Caf&#233; &#x26; bar"})),
            {{"title", QString::fromUtf8("Café & bar")}}, {}},
        RecordCase {"CopyrightYear", record(dataField("260", {"c", "c1985."})),
            {{"datePublished", middleOfYear(1985)}, {"datePublishedBitFlag", 2}}, {}},
        RecordCase {"DecadeWithDashes", record(dataField("260", {"c", "[19--?]"})), {},
            {"datePublished", "datePublishedBitFlag"}},
        RecordCase {"PagesAfterPreliminaries", record(dataField(extent, {"a", "xii, 345 p. :"})), {{"pages", 345}}, {}},
        RecordCase {
            "PagesOfTwoVolumes", record(dataField(extent, {"a", "2 v. (xii, 1024 p.)"})), {{"pages", 1024}}, {}},
        RecordCase {"NoPages", record(dataField(extent, {"a", "0 p."})), {}, {"pages"}},
        RecordCase {"TooManyPages", record(dataField(extent, {"a", "123456 p."})), {}, {"pages"}},
        RecordCase {"LanguageOfTheFixedField",
            record(QStringLiteral("<controlfield tag=\"008\">850101s1985    nyu           001 0 eng  </controlfield>")),
            {{"language", "English"}}, {}},
        RecordCase {"UnknownOriginalLanguage", record(dataField("041", {"h", "qqq"})), {}, {"originalLanguage"}},
        RecordCase {"DuplicateSubjectsOnce",
            record(dataField("650", {"a", "Lighthouses", "v", "Fiction."})
                + dataField("650", {"a", "Lighthouses", "v", "Fiction"})),
            {{"locSubjects", QStringList {"Lighthouses Fiction"}}}, {}},
        RecordCase {"NoAuthorsNoSubjectsNoIsbn", record(dataField("245", {"a", "Anonymous"})), {{"title", "Anonymous"}},
            {"authors", "locSubjects", "isbn"}},
        RecordCase {"PublicationOnlyIn264",
            record(dataField("264", {"a", "London :", "b", "Quay Books,", "c", "2019."})), {},
            {"publisher", "placePublished", "datePublished"}},
        RecordCase {"SeriesFromTheUniformTitle", record(dataField("830", {"a", "Coastal tales ;", "v", "3."})),
            {{"series", "Coastal tales"}}, {"volumeNumber"}},
        RecordCase {"RepeatedSubfieldKeepsItsLast", record(dataField("020", {"a", "bad", "a", "0-394-52923-x"})),
            {{"isbn", "039452923X"}}, {}},
        RecordCase {"BrokenMidwayKeepsTheFieldsBefore",
            QByteArray("<record><datafield tag=\"245\"><subfield code=\"a\">Kept</subfield></datafield>"
                       "<datafield tag=\"250\"><subfield code=\"a\">Lost"),
            {{"title", "Kept"}}, {"editionNumber"}},
        RecordCase {
            "NotXmlAtAll", QByteArray("%PDF-1.4\n\x01\x02 binary"), {}, {"isbn", "authors", "locSubjects", "title"}}),
    [](const ::testing::TestParamInfo<RecordCase> &info) { return std::string(info.param.name); });

// One 008 control field of a book record whose positions 33 on are the tail given.
QString fixedField(const QString &tail)
{
    // The text before the tail fills positions 0 to 32, so the tail's third to fifth characters
    // are positions 35 to 37, the language code. In "0dspa d" that is spa, in "  ruso " it is rus
    // and in "vleng  " it is eng. The code has to be taken by position: the first three letters of
    // the first tail would give dsp, and the second without its blanks would give ruso.
    return QStringLiteral("<controlfield tag=\"008\">850101s1985    nyu           001 %1</controlfield>").arg(tail);
}

// Small records shaped as the catalogue sends them, each showing one reading of a modern record.
INSTANTIATE_TEST_SUITE_P(ModernRecords, MarcXmlRecords,
    ::testing::Values(
        RecordCase {"EndPunctuationLeavesNamesTitlesAndImprints",
            record(QStringLiteral("<controlfield tag=\"001\">12003456</controlfield>")
                + dataField("100", {"a", "Chabon, Michael."})
                + dataField("245",
                    {"a", "The amazing adventures of Kavalier &amp; Clay :", "b", "a novel /", "c", "Michael Chabon."})
                + dataField("260", {"a", "New York :", "b", "Random House,", "c", "c2000."})
                + dataField("700", {"a", "Tolkien, J. R. R.,", "e", "author of introduction."})),
            {{"authors", QStringList {"Michael Chabon", "J. R. R. Tolkien"}},
                {"title", "The amazing adventures of Kavalier & Clay : a novel"}, {"placePublished", "New York"},
                {"publisher", "Random House"}},
            {}},
        RecordCase {"InitialsKeepTheirFullStops",
            record(dataField("100", {"a", "Le Guin, Ursula K.,"})
                + dataField("260", {"a", "Washington, D.C. :", "b", "Smithsonian Books, Inc."})),
            {{"authors", QStringList {"Ursula K. Le Guin"}}, {"placePublished", "Washington, D.C."},
                {"publisher", "Smithsonian Books, Inc."}},
            {}},
        RecordCase {"IsbnUpToItsQualifier",
            record(dataField("020", {"a", "0914378287 (v. 1)"}) + dataField("020", {"a", "0914378295 (v. 2)"})),
            {{"isbn", "0914378287"}}, {}},
        RecordCase {"FirstWellFormedIsbn",
            record(dataField("020", {"a", "091437 (pbk.)"})
                + dataField("020", {"a", "978-0-914378-28-0 :", "c", "$12.95"})),
            {{"isbn", "9780914378280"}}, {}},
        RecordCase {"PagesSpelledOut", record(dataField(extent, {"a", "xiv, 314 pages ;", "c", "24 cm"})),
            {{"pages", 314}}, {}},
        RecordCase {
            "PagesAbbreviatedTwice", record(dataField(extent, {"a", "220 pp. :", "b", "ill."})), {{"pages", 220}}, {}},
        RecordCase {"PublicationOfAnRdaRecord",
            record(
                QStringLiteral("<datafield tag=\"264\" ind1=\" \" ind2=\"4\"><subfield code=\"c\">\u00a92018</subfield>"
                               "</datafield><datafield tag=\"264\" ind1=\" \" ind2=\"1\">"
                               "<subfield code=\"a\">London :</subfield><subfield code=\"b\">Quay Books,</subfield>"
                               "<subfield code=\"c\">2019.</subfield></datafield>")),
            {{"publisher", "Quay Books"}, {"placePublished", "London"}, {"datePublished", middleOfYear(2019)},
                {"datePublishedBitFlag", 2}},
            {}},
        RecordCase {"PublicationOf260BeforeThatOf264",
            record(dataField("260", {"a", "Leeds :"})
                + QStringLiteral("<datafield tag=\"264\" ind1=\" \" ind2=\"1\">"
                                 "<subfield code=\"b\">Quay Books,</subfield></datafield>")),
            {{"placePublished", "Leeds"}}, {}},
        RecordCase {"NoPublicationOfADistributionOrCopyright",
            record(QStringLiteral(
                "<datafield tag=\"264\" ind1=\" \" ind2=\"2\"><subfield code=\"b\">Quay Books,</subfield>"
                "</datafield><datafield tag=\"264\" ind1=\" \" ind2=\"4\">"
                "<subfield code=\"c\">\u00a92018</subfield></datafield>")),
            {}, {}},
        RecordCase {"LanguageBesideALiteraryForm", record(fixedField("0dspa d")), {{"language", "Spanish"}}, {}},
        RecordCase {"LanguageBeforeAModifiedRecordCode", record(fixedField("  ruso ")), {{"language", "Russian"}}, {}},
        RecordCase {"LanguageBeforeFillCharacters", record(fixedField("  eng|d")), {{"language", "English"}}, {}},
        RecordCase {"LanguageAfterOtherCodes", record(fixedField("vleng  ")), {{"language", "English"}}, {}}),
    [](const ::testing::TestParamInfo<RecordCase> &info) { return std::string(info.param.name); });

// The indicators of 264 as the catalogues' displays write them: blanks as blanks, "#", "_" or "0",
// or left out; only a second indicator 1 is the publication itself.
TEST(PublicationStatement, OnlyASecondIndicatorOneIsThePublication)
{
    // The last character decides: "31" and "3 1" are a first indicator 3 followed by 1, and a lone
    // "1" is taken for the second indicator with the first left out. "&nbsp;1" shows that a blank
    // may also arrive as an entity.
    for (const char *indicators : {" 1", "1", "#1", "_1", "01", "31", "3 1", "&nbsp;1"})
        EXPECT_TRUE(VLPublicationStatement::isPublication(QString::fromLatin1(indicators))) << indicators;
    // An empty text or a single blank names no second indicator 1 and must count as no
    // publication, as must "34", where the 3 is the first indicator and the 4 the second.
    for (const char *indicators : {"", " ", " 0", " 2", " 3", "4", "34", "&nbsp;4"})
        EXPECT_FALSE(VLPublicationStatement::isPublication(QString::fromLatin1(indicators))) << indicators;
}

TEST(MarcXmlReader, CleanIsbnKeepsDigitsAndX)
{
    // Hyphens and the words in brackets go, and the small x, here the check character, becomes a
    // capital X.
    EXPECT_EQ(VLXMLParserLOC::cleanISBN("0-394-52923-x (pbk.)"), "039452923X");
    // A null QString compares equal to "", so a null or an empty result passes here.
    EXPECT_EQ(VLXMLParserLOC::cleanISBN(QString()), "");
}

} // namespace
