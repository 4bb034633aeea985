/*
 * Checks the XML text written for library items, first against exact expected strings and then by
 * parsing it back. The early tests fill an item from a fresh library fixture, write its lines and
 * compare them whole or one child at a time. The last two tests fill items with random awkward
 * text, write a full element, parse it with QXmlStreamReader and compare each value with a
 * prediction of what XML reading does to the stored text. Money is formatted in the process-wide
 * default locale, so tests that compare amounts set that locale first and put it back afterwards.
 */
#include <QLocale>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <random>

#include "LibraryFixture.h"
#include "foundation/StringCategory.h"
#include "model/VLImage.h"
#include "model/VLItem.h"
#include "model/VLItemXMLWriter.h"

namespace {

// The times of day are there for a complete date and time; the expected lines show month, day and
// year alone, so this one reads 03-04-2021, meaning 4 March.
const QDateTime added(QDate(2021, 3, 4), QTime(9, 30));
const QDateTime modified(QDate(2022, 11, 28), QTime(23, 10));

// A new item with fixed dates added and modified, so that its lines can be written out in full.
VLItem *newItem(const LibraryFixture &library, const QString &entity = QStringLiteral("VLBook"))
{
    VLItem *item = library.insertItem(entity);
    item->setValue(QStringLiteral("dateAdded"), added);
    item->setValue(QStringLiteral("dateModified"), modified);
    return item;
}

// The lines of the common children alone, whatever the item's kind adds after them.
QString baseLines(const VLItem *item)
{
    // The qualified name switches off virtual dispatch, so VLItem's own function runs even when
    // the object is a book or a movie. A plain item->xmlData() could add lines of the kind and
    // break the exact comparisons.
    return item->VLItem::xmlData();
}

// A body ending in a line feed splits into its lines plus one empty string, which is dropped here.
// An empty body splits into a single empty string and so gives an empty list. EXPECT is used
// because the fatal ASSERT macros cannot be used in a function that returns a value.
QStringList linesOf(const QString &body)
{
    QStringList lines = body.split(u'\n');
    EXPECT_TRUE(lines.last().isEmpty()) << "the body ends with a line feed";
    lines.removeLast();
    return lines;
}

// The one line of a child, or nothing.
QString lineOf(const QString &body, const QString &tag)
{
    // The character after the tag must be a bracket or a space, so a search for price does not
    // stop at pricePaid. The five spaces limit the match to direct children, since list entries
    // are indented by ten. A value that contains a line feed yields just its first line here.
    for (const QString &line : linesOf(body)) {
        if (line.startsWith(QStringLiteral("     <") + tag + u'>')
            || line.startsWith(QStringLiteral("     <") + tag + u' '))
            return line;
    }
    // This is a null string, which callers test with isNull() to tell a missing child from one
    // that was found.
    return {};
}

// The locale of number formatting, restored at the end of the test.
class DefaultLocale
{
public:
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_saved); }

private:
    // A default-constructed QLocale copies the current default, and members are initialized before
    // the constructor body runs. So this holds the earlier locale by the time setDefault replaces
    // it.
    QLocale m_saved;
};

// Only the title is set beyond the two fixed dates. Copies, rating, the flags and the locale have
// defaults and are written even so, while texts, prices, keywords and loan details that were never
// set leave no line.
TEST(ItemXML, NewItemWritesItsDefaultsAndNothingElse)
{
    LibraryFixture library;
    VLItem *item = newItem(library);
    item->setValue(QStringLiteral("title"), QStringLiteral("Dune"));
    EXPECT_EQ(baseLines(item),
        QStringLiteral("     <title>Dune</title>\n"
                       "     <locale>US</locale>\n"
                       "     <copies>1</copies>\n"
                       "     <rating>0</rating>\n"
                       "     <signed>false</signed>\n"
                       "     <owned>true</owned>\n"
                       "     <locked>false</locked>\n"
                       "     <dateAdded type=\"day\">03-04-2021</dateAdded>\n"
                       "     <dateModified type=\"day\">11-28-2022</dateModified>\n"
                       "     <lentOut>false</lentOut>\n"
                       "     <hasCoverImage>false</hasCoverImage>\n"));
}

// The body is inserted as it stands, already indented and ending in a line feed. An empty body
// still gives an opening and a closing tag on separate lines, not a self-closing one.
TEST(ItemXML, ElementWrapsTheBodyInTheKindsTag)
{
    EXPECT_EQ(VLItemXMLWriter::element(QStringLiteral("movie"), QStringLiteral("     <title>Alien</title>\n")),
        QStringLiteral("<movie>\n     <title>Alien</title>\n</movie>\n"));
    EXPECT_EQ(VLItemXMLWriter::element(QStringLiteral("book"), QString()), QStringLiteral("<book>\n</book>\n"));
}

// This pins the order of the children, which differs from the order in which they are set. Several
// tags differ from their keys: source is written as obtainedFrom, productDescription as
// description and signedFlag as signed.
TEST(ItemXML, EveryCommonChildInItsOrder)
{
    DefaultLocale c(QLocale::c());
    LibraryFixture library;
    VLItem *item = newItem(library);
    // A QVariantMap iterates in key order, so condition is set first and title last. The expected
    // text therefore depends on the writer's own order and not on the order of these entries.
    const QVariantMap values = {
        {"title", "Dune"},
        {"genre", "Science fiction"},
        {"source", "Market"},
        {"dateObtained", QDateTime(QDate(2001, 6, 15), QTime(12, 0))},
        {"dateObtainedBitFlag", 2},
        {"language", "English"},
        {"originalLanguage", "English"},
        {"format", "Paperback"},
        {"location", "Shelf 2"},
        {"series", "Dune Chronicles"},
        {"copies", 2},
        {"price", 9.99},
        {"pricePaid", 1.5},
        {"rating", 4},
        {"signedFlag", true},
        {"lockedFlag", true},
        {"condition", "Good"},
        {"productDescription", "  A desert planet.\n"},
        {"notes", "Line one\nline two "},
    };
    for (auto it = values.begin(); it != values.end(); ++it)
        item->setValue(it.key(), it.value());
    // Keywords, currency, loan and due date go through their own setters instead of the generic
    // setValue loop. Setting the paid currency to EUR leaves the price at its default of USD,
    // which the two money lines show side by side.
    item->setKeywords({QStringLiteral("desert"), QStringLiteral("spice")});
    item->setPricePaidLocale(QStringLiteral("EUR"));
    item->setLentToName(QStringLiteral("Ann"));
    item->setLentToEmail(QStringLiteral("ann@example.org"));
    item->setDateLent(QDateTime(QDate(2023, 1, 2), QTime(0, 0)));
    item->setDateDue(QDateTime(QDate(2023, 2, 1), QTime(0, 0)));

    EXPECT_EQ(baseLines(item),
        QStringLiteral("     <title>Dune</title>\n"
                       "     <genre>Science fiction</genre>\n"
                       "     <obtainedFrom>Market</obtainedFrom>\n"
                       "     <dateObtained type=\"year\">06-15-2001</dateObtained>\n"
                       "     <language>English</language>\n"
                       "     <originalLanguage>English</originalLanguage>\n"
                       "     <format>Paperback</format>\n"
                       "     <locale>US</locale>\n"
                       "     <location>Shelf 2</location>\n"
                       "     <series>Dune Chronicles</series>\n"
                       "     <copies>2</copies>\n"
                       "     <price currency=\"USD\">9.99</price>\n"
                       "     <pricePaid currency=\"EUR\">1.50</pricePaid>\n"
                       "     <rating>4</rating>\n"
                       "     <keywords>\n"
                       "          <keyword>desert</keyword>\n"
                       "          <keyword>spice</keyword>\n"
                       "     </keywords>\n"
                       "     <signed>true</signed>\n"
                       "     <owned>true</owned>\n"
                       "     <locked>true</locked>\n"
                       "     <dateAdded type=\"day\">03-04-2021</dateAdded>\n"
                       "     <dateModified type=\"day\">11-28-2022</dateModified>\n"
                       "     <lentOut>true</lentOut>\n"
                       "     <lentToName>Ann</lentToName>\n"
                       "     <lentToEmail>ann@example.org</lentToEmail>\n"
                       "     <dateLent type=\"day\">01-02-2023</dateLent>\n"
                       "     <dateDue type=\"day\">02-01-2023</dateDue>\n"
                       "     <hasCoverImage>false</hasCoverImage>\n"
                       "     <condition>Good</condition>\n"
                       "     <description>A desert planet.</description>\n"
                       "     <notes>Line one\nline two </notes>\n"));
}

// A text counts as blank when it holds nothing but whitespace, and the no-break space counts too.
// Texts that are not blank keep their outer spaces, except the description, which is trimmed. That
// trimming does not take no-break spaces, so the description with one on each side of x keeps
// both.
TEST(ItemXML, TextsAreWrittenOnlyWhenNotBlank)
{
    LibraryFixture library;
    VLItem *item = newItem(library);
    struct Case
    {
        const char *key;
        const char *tag;
        QVariant value;
        QString line; // empty: no line
    };
    // One item serves all the cases, so each one overwrites the key it tests and values of other
    // keys stay behind. The checks look just at the tag of the current case for that reason.
    const Case cases[] = {
        {"title", "title", QStringLiteral("   "), {}},
        {"title", "title", QStringLiteral(""), {}},
        {"title", "title", QStringLiteral("\t\n\u00a0"), {}},
        {"title", "title", QStringLiteral(" Dune  "), QStringLiteral("     <title> Dune  </title>")},
        {"genre", "genre", QStringLiteral("a\r\nb"), QStringLiteral("     <genre>a\r\nb</genre>")},
        {"productDescription", "description", QStringLiteral(" \t\r\nShort.\n\n "),
            QStringLiteral("     <description>Short.</description>")},
        {"productDescription", "description", QStringLiteral("\u00a0x\u00a0"),
            QStringLiteral("     <description>\u00a0x\u00a0</description>")},
        {"notes", "notes", QStringLiteral("\n Kept \n"), QStringLiteral("     <notes>\n Kept \n</notes>")},
        {"condition", "condition", QStringLiteral("  "), {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.key + std::string(" ") + test.value.toString().toStdString());
        item->setValue(QString::fromLatin1(test.key), test.value);
        const QString body = baseLines(item);
        if (test.line.isEmpty()) {
            EXPECT_FALSE(body.contains(u'<' + QString::fromLatin1(test.tag) + u'>'));
        } else {
            // The whole body is searched instead of calling lineOf, because some expected values
            // contain line feeds and span several lines. The added line feed proves that nothing
            // follows the closing tag.
            EXPECT_TRUE(body.contains(test.line + u'\n')) << body.toStdString();
        }
    }
}

// In character data the ampersand and the less-than sign are escaped wherever they occur. The
// greater-than sign is escaped only right after two closing brackets, since XML forbids that
// sequence in text. In "]]]>]>" the first one follows two brackets and is escaped, while the
// second follows just one and stays.
TEST(ItemXML, EscapingKeepsEveryValueReadable)
{
    struct Case
    {
        QString text;
        QString escaped;
    };
    const Case cases[] = {
        {QStringLiteral("Tom & Jerry"), QStringLiteral("Tom &amp; Jerry")},
        {QStringLiteral("a < b > c"), QStringLiteral("a &lt; b > c")},
        {QStringLiteral("\"quoted\" 'single'"), QStringLiteral("\"quoted\" 'single'")},
        // Text that already holds a reference is text like any other: it comes back as it was.
        {QStringLiteral("Tom &amp; Jerry"), QStringLiteral("Tom &amp;amp; Jerry")},
        {QStringLiteral("&lt;&#65;"), QStringLiteral("&amp;lt;&amp;#65;")},
        {QStringLiteral("x]]>y"), QStringLiteral("x]]&gt;y")},
        {QStringLiteral("]]]>]>"), QStringLiteral("]]]&gt;]>")},
        {QStringLiteral("</book>"), QStringLiteral("&lt;/book>")},
        // Characters XML cannot carry are left out; tab and line breaks stay.
        {QStringLiteral("a\u0001b\u001fc\td\ne\rf"), QStringLiteral("abc\td\ne\rf")},
        {QStringLiteral("x\uFFFEy\uFFFFz"), QStringLiteral("xyz")},
        {QStringLiteral("a") + QChar(0xD800) + u'b' + QChar(0xDC00) + u'c', QStringLiteral("abc")},
        {QStringLiteral("note \U0001D11E clef"), QStringLiteral("note \U0001D11E clef")},
        {QStringLiteral("caf\u00e9"), QStringLiteral("caf\u00e9")},
        {QString(), QString()},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        // QString compares a null and an empty string as equal, so the last case accepts either as
        // the result for a null text.
        EXPECT_EQ(VLItemXMLWriter::escapedText(test.text), test.escaped);
    }
    // Attribute values are delimited by double quotes, so those are escaped here as well, whereas
    // character data keeps them.
    EXPECT_EQ(VLItemXMLWriter::escapedAttribute(QStringLiteral("say \"hi\" & <go>")),
        QStringLiteral("say &quot;hi&quot; &amp; &lt;go>"));
}

// The flag stored beside a date states its precision: 1 means month, 2 means year, and the other
// tested values, including 3, -1 and an unset one, are written as day. The precision changes the
// type attribute alone, so a year-only date still reads 06-15-1999.
TEST(ItemXML, DatesAreWrittenInFullWithTheirPrecision)
{
    LibraryFixture library;
    VLItem *item = newItem(library);
    const QDateTime yearOnly(QDate(1999, 6, 15), QTime(12, 0));
    struct Case
    {
        QVariant bit;
        QString type;
    };
    const Case cases[] = {
        {0, QStringLiteral("day")},
        {1, QStringLiteral("month")},
        {2, QStringLiteral("year")},
        {3, QStringLiteral("day")},
        {-1, QStringLiteral("day")},
        {QVariant(), QStringLiteral("day")},
    };
    // This loop checks the stored number and not the written form. dateBitForKey gives 3 and -1
    // back unchanged, and 0 for an unset flag, because toLongLong() on an invalid QVariant is 0.
    // Falling back to day is thus a matter for the writing step.
    for (const char *key : {"dateObtained", "dateUsed", "datePublished", "originalDatePublished"}) {
        const QString dateKey = QString::fromLatin1(key);
        item->setValue(dateKey, yearOnly);
        for (const Case &test : cases) {
            SCOPED_TRACE(std::string(key) + " " + test.bit.toString().toStdString());
            item->setValue(dateKey + QStringLiteral("BitFlag"), test.bit);
            EXPECT_EQ(item->dateBitForKey(dateKey), test.bit.toLongLong());
        }
    }
    for (const Case &test : cases) {
        SCOPED_TRACE(test.bit.toString().toStdString());
        item->setValue(QStringLiteral("dateObtainedBitFlag"), test.bit);
        EXPECT_EQ(lineOf(baseLines(item), QStringLiteral("dateObtained")),
            QStringLiteral("     <dateObtained type=\"") + test.type + QStringLiteral("\">06-15-1999</dateObtained>"));
    }
    // A date set late in the evening stays on its own day.
    item->setValue(QStringLiteral("dateObtained"), QDateTime(QDate(2020, 12, 31), QTime(23, 59)));
    EXPECT_TRUE(lineOf(baseLines(item), QStringLiteral("dateObtained")).contains(QStringLiteral(">12-31-2020<")));
}

// The decimal mark follows the default locale, but no thousands separator appears: 1234.5 becomes
// 1234.50 in the C locale and 1234,50 in the German one. The value 0.125 is exact in binary and
// lies halfway between two results; the expected one is 0.12.
TEST(ItemXML, MoneyHasTwoDecimalsInTheUsersLocaleWithoutGrouping)
{
    LibraryFixture library;
    VLItem *item = newItem(library);
    struct Case
    {
        QLocale locale;
        double amount;
        QString text;
    };
    const QLocale german(QLocale::German, QLocale::Germany);
    const Case cases[] = {
        {QLocale::c(), 12.5, QStringLiteral("12.50")},
        {QLocale::c(), 1234.5, QStringLiteral("1234.50")},
        {QLocale::c(), 1234567.891, QStringLiteral("1234567.89")},
        {QLocale::c(), 0, QStringLiteral("0.00")},
        {QLocale::c(), 0.125, QStringLiteral("0.12")},
        {QLocale::c(), -3, QStringLiteral("-3.00")},
        {german, 12.5, QStringLiteral("12,50")},
        {german, 1234.5, QStringLiteral("1234,50")},
        {german, 0, QStringLiteral("0,00")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.locale.name().toStdString() + " " + std::to_string(test.amount));
        // This is declared inside the loop so that each case restores the previous locale before
        // the next one sets its own. The amount is turned into text during baseLines, so the
        // locale must be in place by then.
        DefaultLocale locale(test.locale);
        item->setValue(QStringLiteral("price"), test.amount);
        EXPECT_EQ(lineOf(baseLines(item), QStringLiteral("price")),
            QStringLiteral("     <price currency=\"USD\">") + test.text + QStringLiteral("</price>"));
    }
}

// The attribute comes from a separate currency record linked to the item. The amount decides
// whether there is a line at all, and the record's code decides whether that line has a currency
// attribute.
TEST(ItemXML, CurrencyAttributeOnlyWithACode)
{
    DefaultLocale c(QLocale::c());
    LibraryFixture library;
    VLItem *item = newItem(library);
    item->setPriceLocale(QStringLiteral("GBP"));
    item->setValue(QStringLiteral("price"), 5.0);
    EXPECT_EQ(
        lineOf(baseLines(item), QStringLiteral("price")), QStringLiteral("     <price currency=\"GBP\">5.00</price>"));
    // A price paid that is not set gives no line, whatever its currency.
    item->setPricePaidLocale(QStringLiteral("JPY"));
    EXPECT_TRUE(lineOf(baseLines(item), QStringLiteral("pricePaid")).isNull());

    // A currency record without a code: no attribute at all.
    VLStoredObject *withoutCode = library.context->insertNewObject(QStringLiteral("VLPriceLocale"));
    // This links a different record in place of the GBP one and leaves the amount of 5.00 alone,
    // so the line stays and loses just its attribute.
    item->setObject(VLItem::priceLocaleKey, withoutCode);
    EXPECT_EQ(lineOf(baseLines(item), QStringLiteral("price")), QStringLiteral("     <price>5.00</price>"));
    // A code that would break the attribute is escaped.
    withoutCode->setValue(QStringLiteral("code"), QStringLiteral("A\"B"));
    EXPECT_EQ(lineOf(baseLines(item), QStringLiteral("price")),
        QStringLiteral("     <price currency=\"A&quot;B\">5.00</price>"));
}

// The lentOut flag is not set directly here: it reads false on a new item and true once a name and
// a lending date are given. The four detail lines are independent of each other, so a loan without
// an email address or a due date just lacks those two lines.
TEST(ItemXML, LoanLinesFollowTheLoan)
{
    LibraryFixture library;
    VLItem *item = newItem(library);
    const QStringList loanTags = {"lentToName", "lentToEmail", "dateLent", "dateDue"};
    EXPECT_EQ(lineOf(baseLines(item), QStringLiteral("lentOut")), QStringLiteral("     <lentOut>false</lentOut>"));
    for (const QString &tag : loanTags)
        EXPECT_TRUE(lineOf(baseLines(item), tag).isNull()) << tag.toStdString();

    item->setLentToName(QStringLiteral("Bea <Neighbour>"));
    item->setDateLent(QDateTime(QDate(2024, 5, 6), QTime(15, 0)));
    const QString body = baseLines(item);
    EXPECT_EQ(lineOf(body, QStringLiteral("lentOut")), QStringLiteral("     <lentOut>true</lentOut>"));
    EXPECT_EQ(
        lineOf(body, QStringLiteral("lentToName")), QStringLiteral("     <lentToName>Bea &lt;Neighbour></lentToName>"));
    EXPECT_TRUE(lineOf(body, QStringLiteral("lentToEmail")).isNull());
    EXPECT_EQ(
        lineOf(body, QStringLiteral("dateLent")), QStringLiteral("     <dateLent type=\"day\">05-06-2024</dateLent>"));
    EXPECT_TRUE(lineOf(body, QStringLiteral("dateDue")).isNull());
}

// The neighbouring rating and signed lines are part of the expected text, so this also fixes the
// place of the block. Entries keep the order in which they were given, here b before a, and an
// item without keywords gets no empty wrapper.
TEST(ItemXML, KeywordsAreWrittenEntryByEntry)
{
    LibraryFixture library;
    VLItem *item = newItem(library);
    EXPECT_FALSE(baseLines(item).contains(QStringLiteral("keywords")));
    item->setKeywords({QStringLiteral("b & w"), QStringLiteral("a")});
    EXPECT_TRUE(baseLines(item).contains(QStringLiteral("     <rating>0</rating>\n"
                                                        "     <keywords>\n"
                                                        "          <keyword>b &amp; w</keyword>\n"
                                                        "          <keyword>a</keyword>\n"
                                                        "     </keywords>\n"
                                                        "     <signed>")));
}

TEST(ItemXML, RoleListsSkipBlankNamesAndMapRoles)
{
    // The lookup is exact, including case: "ed." becomes editor, while "Ed." is not found and is
    // written as it stands.
    const QHash<QString, QString> words = {{"ed.", "editor"}, {"trans.", "translator"}};
    VLItemXMLWriter xml;
    // The name decides whether an entry is written. A blank or missing name drops the entry
    // together with its role, while a blank or missing role drops just the attribute. The role is
    // escaped as an attribute and the name as text, so quotes become references in the first and
    // stay in the second.
    xml.addRoleList(QStringLiteral("authors"), QStringLiteral("author"),
        {
            QVariantMap {{"name", "Ann"}, {"role", "ed."}},
            QVariantMap {{"name", "Bea"}, {"role", "Ed."}},
            QVariantMap {{"name", "  "}, {"role", "trans."}},
            QVariantMap {{"role", "trans."}},
            QVariantMap {{"name", "Cy"}, {"role", " "}},
            QVariantMap {{"name", "Di"}},
            QVariantMap {{"name", "Ed \"Q\""}, {"role", "a\"b"}},
        },
        words);
    // Both names are blank, so no entry remains and the characters wrapper is left out too, even
    // though one entry has a role.
    xml.addRoleList(QStringLiteral("characters"), QStringLiteral("character"),
        {QVariantMap {{"name", ""}}, QVariantMap {{"name", " \n"}, {"role", "hero"}}});
    EXPECT_EQ(xml.body(),
        QStringLiteral("     <authors>\n"
                       "          <author role=\"editor\">Ann</author>\n"
                       "          <author role=\"Ed.\">Bea</author>\n"
                       "          <author>Cy</author>\n"
                       "          <author>Di</author>\n"
                       "          <author role=\"a&quot;b\">Ed \"Q\"</author>\n"
                       "     </authors>\n"));
}

// The two calls treat blanks differently. addNonBlankList drops blank entries and leaves out the
// wrapper when none remain, whereas addList writes a single space as an entry of its own. With an
// empty list addList writes nothing either.
TEST(ItemXML, ListsOfNonBlankEntriesSkipTheBlankOnes)
{
    VLItemXMLWriter xml;
    xml.addNonBlankList(QStringLiteral("stories"), QStringLiteral("story"), {" ", "", "\t"});
    EXPECT_TRUE(xml.body().isEmpty());
    xml.addNonBlankList(QStringLiteral("stories"), QStringLiteral("story"), {" ", "One", ""});
    xml.addList(QStringLiteral("tracks"), QStringLiteral("track"), {});
    xml.addList(QStringLiteral("tracks"), QStringLiteral("track"), {" "});
    EXPECT_EQ(xml.body(),
        QStringLiteral("     <stories>\n"
                       "          <story>One</story>\n"
                       "     </stories>\n"
                       "     <tracks>\n"
                       "          <track> </track>\n"
                       "     </tracks>\n"));
}

// Without a cover the two forms of the data are identical. With one, the file name follows
// everything xmlData writes, including the notes and the lines of the item's kind, and it is
// escaped like any other text.
TEST(ItemXML, TheCoverLineComesLast)
{
    LibraryFixture library;
    VLItem *item = newItem(library);
    item->setValue(QStringLiteral("notes"), QStringLiteral("last of the common lines"));
    EXPECT_EQ(item->xmlDataWithImage(), item->xmlData());

    auto *cover = library.context->insertNewObject<VLImage>(QStringLiteral("VLImage"));
    cover->setValue(QStringLiteral("filename"), QStringLiteral("a&b.png"));
    item->setCoverImage(cover);
    // Called once the cover is in place and before any line is read, so that the flags checked
    // below reflect the new state.
    item->updateAttributes();
    EXPECT_EQ(lineOf(item->xmlData(), QStringLiteral("hasCoverImage")),
        QStringLiteral("     <hasCoverImage>true</hasCoverImage>"));
    EXPECT_EQ(item->xmlDataWithImage(),
        item->xmlData() + QStringLiteral("     <imageFilename>a&amp;b.png</imageFilename>\n"));
    EXPECT_EQ(
        item->formatXMLWithImage(), VLItemXMLWriter::element(item->xmlTagNameSingular(), item->xmlDataWithImage()));
    EXPECT_EQ(item->formatXML(), VLItemXMLWriter::element(item->xmlTagNameSingular(), item->xmlData()));
}

// --- Every produced element is well-formed XML whatever the item holds -----------------------------------

// Texts made of the characters that trouble XML writers, in random order and length.
class TroublesomeTexts
{
public:
    // A fixed seed gives the same texts on each run, so a failure can be repeated. Another
    // standard library may turn the same seed into other texts, because the standard leaves the
    // algorithm of uniform_int_distribution open.
    explicit TroublesomeTexts(unsigned seed)
        : m_random(seed)
    {
    }

    QString next()
    {
        // Pieces can join into something new when they meet. The lone halves 0xD834 and 0xDD1E in
        // that order form one valid character, and "]]" followed by ">" forms the forbidden
        // sequence, so escaping piece by piece would not be enough.
        static const QStringList pieces = {"&", "&amp;", "&lt;", "&#38;", "<", ">", "]]>", "]]", "\"", "'", " ", "\t",
            "\n", "\r\n", "\r", "\u0001", "\u0008", "\u001b", "\u000b", "\u000c", "\u00a0", "\u00e9", "e\u0301",
            "\uFFFE", "\uFFFF", QString(QChar(0xD834)), QString(QChar(0xDD1E)), "\U0001D11E", "</book>", "<![CDATA[",
            "<!--", "-->", "?>", "word", "Z"};
        // Both bounds are inclusive. A length of 0 gives an empty text, which exercises the rule
        // for blank values, and the upper bound for the piece has to be size() - 1.
        std::uniform_int_distribution<int> length(0, 12);
        std::uniform_int_distribution<qsizetype> piece(0, pieces.size() - 1);
        QString text;
        for (int n = length(m_random); n > 0; --n)
            text += pieces.at(piece(m_random));
        return text;
    }

private:
    std::mt19937 m_random;
};

// What a reader gets back from the written form of a text: the characters XML carries, with line
// breaks as a reader hands them over.
QString readBackForm(const QString &text)
{
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A high half directly followed by a low half is kept as a pair, and the extra step of the
        // index skips the low half. Any other half fails the test below and is dropped, as are
        // control characters other than tab and line breaks, and the two values from 0xFFFE up.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += text.at(++i);
        } else if (c == u'\t' || c == u'\n' || c == u'\r' || (c >= u' ' && !c.isSurrogate() && c.unicode() < 0xFFFE)) {
            kept += c;
        }
    }
    // The pair is replaced first, otherwise "\r\n" would end up as two line feeds. This runs after
    // the filtering because the reader never sees the dropped characters: "\r", U+0001, "\n" is
    // written as "\r\n" and comes back as a single line feed.
    return kept.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

// The texts of an element's children in document order, each under its path below the element
// ("title", "keywords/keyword"), attributes as "path@name"; the reader's error when the element is
// not well-formed.
struct ReadElement
{
    QString root;
    QList<std::pair<QString, QString>> texts;
    QString error;

    // An empty list means that the child is absent, while a list holding one empty string means
    // that it is present without text. Repeated children give one entry each, in document order.
    QStringList values(const QString &path) const
    {
        QStringList found;
        for (const auto &[name, text] : texts) {
            if (name == path)
                found.append(text);
        }
        return found;
    }
};

ReadElement readElement(const QString &xml)
{
    ReadElement read;
    // The declaration takes up the first line, so line numbers in a reported error are one higher
    // than in the element's own text.
    QXmlStreamReader reader(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + xml);
    QStringList path;
    QString text;
    // The loop also ends on malformed input, because atEnd() is true once the reader has an error.
    // What was collected up to that point stays in the result beside the error text.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (path.isEmpty())
                read.root = reader.name().toString();
            path.append(reader.name().toString());
            text.clear();
            // The element has already been added to the path, so its attributes are filed under
            // its own name, such as authors/author@role. mid(1) leaves out the root, whose own
            // path is therefore empty.
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                read.texts.append(
                    {path.mid(1).join(u'/') + u'@' + attribute.name().toString(), attribute.value().toString()});
        } else if (token == QXmlStreamReader::Characters) {
            // The reader may deliver one text in several pieces, so they are added up until the
            // end tag. The buffer is cleared at each start and end tag, so a wrapper such as
            // keywords is recorded with just the whitespace after its last entry.
            text += reader.text();
        } else if (token == QXmlStreamReader::EndElement) {
            read.texts.append({path.mid(1).join(u'/'), text});
            text.clear();
            path.removeLast();
        }
    }
    if (reader.hasError())
        read.error = reader.errorString() + QStringLiteral(" at line ") + QString::number(reader.lineNumber());
    return read;
}

// The text a reader gets back for a value written when it is not blank.
QStringList writtenForm(const QString &value)
{
    // Blankness is judged on the stored value, before any characters are dropped, because the
    // reading form can be shorter than the text the writer looked at.
    return VLCategory::containsNonWhitespace(value) ? QStringList {readBackForm(value)} : QStringList {};
}

// The expected values are taken from the item after it was filled, so the comparison is between
// what it holds and what a reader gets back. Blank texts should be absent, and the others should
// return in their reading form.
TEST(ItemXML, EveryElementReadsBackAsWritten)
{
    LibraryFixture library;
    TroublesomeTexts texts(20240611);
    const QStringList textKeys = {"title", "genre", "source", "language", "originalLanguage", "format", "location",
        "series", "condition", "notes"};
    const QHash<QString, QString> tagOfKey = {{"source", "obtainedFrom"}};
    for (int round = 0; round < 200; ++round) {
        VLItem *item = newItem(library);
        for (const QString &key : textKeys)
            item->setValue(key, texts.next());
        item->setValue(QStringLiteral("productDescription"), texts.next());
        item->setKeywords({texts.next(), texts.next()});
        item->setLentToName(texts.next());

        const QString tag = item->xmlTagNameSingular().isEmpty() ? QStringLiteral("item") : item->xmlTagNameSingular();
        const QString xml = VLItemXMLWriter::element(tag, item->xmlDataWithImage());
        const ReadElement read = readElement(xml);
        // A malformed element ends the test at once, since comparing half-read values would only
        // add misleading failures.
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString() << "\n" << xml.toStdString();
        EXPECT_EQ(read.root, tag);
        // The random texts can contain "</book>". Exactly one closing tag in the raw text shows
        // that such a value was escaped and did not end the element early.
        EXPECT_EQ(xml.count(QStringLiteral("</") + tag + u'>'), 1);

        for (const QString &key : textKeys) {
            const QString value = item->value(key).toString();
            SCOPED_TRACE(key.toStdString() + " " + value.toStdString());
            // The key itself is the default of the lookup, so just source, which is written as
            // obtainedFrom, needs an entry in the table.
            EXPECT_EQ(read.values(tagOfKey.value(key, key)), writtenForm(value));
        }
        // The description is trimmed before it is tested for blankness and converted, which
        // matches the writer: a text of nothing but spaces trims to nothing and is expected to be
        // absent.
        EXPECT_EQ(read.values(QStringLiteral("description")),
            writtenForm(
                VLCategory::stringByTrimmingWhitespace(item->value(QStringLiteral("productDescription")).toString())));
        EXPECT_EQ(read.values(QStringLiteral("lentToName")), writtenForm(item->lentToName()));
        QStringList keywords;
        // No blank test here: each keyword the item holds is expected back, even one made of
        // spaces, unlike the single texts above.
        for (const QString &keyword : item->keywords())
            keywords.append(readBackForm(keyword));
        EXPECT_EQ(read.values(QStringLiteral("keywords/keyword")), keywords);
    }
}

// What a reader gets back from an attribute value: as for character data, then tabs and line breaks
// as spaces, as XML reads attribute values.
QString readBackAttributeForm(const QString &text)
{
    // Carriage returns have already become line feeds in readBackForm, so two replacements
    // suffice. For example "a\r\n\tb" first becomes a, line feed, tab, b and then a, two spaces,
    // b.
    return readBackForm(text).replace(u'\t', u' ').replace(u'\n', u' ');
}

TEST(ItemXML, EveryKindsListsReadBackAsWritten)
{
    LibraryFixture library;
    TroublesomeTexts texts(7031);
    // The generator is captured by reference, so this and the next function draw from one
    // continuing sequence and do not repeat each other's texts.
    const auto someTexts = [&texts](int count) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.append(texts.next());
        return list;
    };
    const auto somePeople = [&texts](int count) {
        QVariantList people;
        // Braced initializers are evaluated from left to right, so the name always takes the
        // earlier text and the role the next one.
        for (int i = 0; i < count; ++i)
            people.append(QVariantMap {{QStringLiteral("name"), texts.next()}, {QStringLiteral("role"), texts.next()}});
        return people;
    };
    const QHash<QString, QString> bookRoleWords
        = {{"ed.", "editor"}, {"ill.", "illustrator"}, {"trans.", "translator"}, {"ent.", "entity"}};
    // A role list and the role records it was stored as.
    struct RoleList
    {
        const char *key;
        const char *path;
    };
    struct Kind
    {
        const char *entity;
        QStringList plainLists; // "key path": the key's names under the list path
        QList<RoleList> roleLists;
    };
    // Each row ties the keys that are filled to the paths where their entries should appear. The
    // artists of an album are plain names, while those of a comic are records with a name and a
    // role, so the same path is checked in two different ways.
    const Kind kinds[] = {
        {"VLBook", {"locSubjects locSubjects/locSubject"}, {{"authorRoleDicts", "authors/author"}}},
        {"VLAlbum", {"artists artists/artist", "tracks tracks/track"}, {}},
        {"VLMovie", {"directors directors/director", "actors actors/actor", "roles roles/role"}, {}},
        {"VLComic", {"stories stories/story"},
            {{"artistRoleDicts", "artists/artist"}, {"characterRoleDicts", "characters/character"}}},
    };
    for (int round = 0; round < 50; ++round) {
        for (const Kind &kind : kinds) {
            SCOPED_TRACE(std::string(kind.entity) + " round " + std::to_string(round));
            VLItem *item = newItem(library, QString::fromLatin1(kind.entity));
            for (const QString &list : kind.plainLists) {
                const QString key = list.section(u' ', 0, 0);
                // Actors and roles are not set directly. For a movie both are filled from the
                // actorRoleDicts records below and are later read from the item as two separate
                // lists.
                if (key != QLatin1String("actors") && key != QLatin1String("roles"))
                    item->setValue(key, someTexts(3));
            }
            for (const RoleList &list : kind.roleLists)
                item->setValue(QString::fromLatin1(list.key), somePeople(3));
            // Comparing with a QLatin1String compares the characters. Two plain char pointers
            // would compare addresses instead.
            if (kind.entity == QLatin1String("VLMovie"))
                item->setValue(QStringLiteral("actorRoleDicts"), somePeople(3));
            auto *cover = library.context->insertNewObject<VLImage>(QStringLiteral("VLImage"));
            cover->setValue(QStringLiteral("filename"), texts.next());
            item->setCoverImage(cover);
            // This comes after the lists, the cast and the cover have all been set, and before
            // anything is written or read from the item.
            item->updateAttributes();

            const QString xml = item->formatXMLWithImage();
            const ReadElement read = readElement(xml);
            ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString() << "\n" << xml.toStdString();
            EXPECT_EQ(read.root, item->xmlTagNameSingular());
            EXPECT_EQ(xml.count(QStringLiteral("</") + read.root + u'>'), 1);

            for (const QString &list : kind.plainLists) {
                QStringList expected;
                for (const QString &entry : item->value(list.section(u' ', 0, 0)).toStringList()) {
                    // Comic stories leave out blank entries, while the plain lists of the other
                    // kinds write each entry they hold, so a blank one there is expected back as
                    // well.
                    if (kind.entity != QLatin1String("VLComic") || VLCategory::containsNonWhitespace(entry))
                        expected.append(readBackForm(entry));
                }
                EXPECT_EQ(read.values(list.section(u' ', 1, 1)), expected) << list.toStdString();
            }
            for (const RoleList &list : kind.roleLists) {
                QStringList names;
                QStringList roles;
                for (const QVariant &entry : item->value(QString::fromLatin1(list.key)).toList()) {
                    const QString name = entry.toMap().value(QStringLiteral("name")).toString();
                    const QString role = entry.toMap().value(QStringLiteral("role")).toString();
                    // An entry with a blank name is not written, so its role must not be expected
                    // either. The list of roles can be shorter than the list of names, because an
                    // entry with a blank role has no attribute.
                    if (!VLCategory::containsNonWhitespace(name))
                        continue;
                    names.append(readBackForm(name));
                    if (VLCategory::containsNonWhitespace(role)) {
                        const bool isBook = kind.entity == QLatin1String("VLBook");
                        // Book roles go through the table of abbreviations and fall back to the
                        // stored word, while comic roles are expected as stored. The mapping comes
                        // first and the attribute form second, as the table is keyed by the stored
                        // word.
                        roles.append(readBackAttributeForm(isBook ? bookRoleWords.value(role, role) : role));
                    }
                }
                const QString path = QString::fromLatin1(list.path);
                EXPECT_EQ(read.values(path), names) << list.key;
                EXPECT_EQ(read.values(path + QStringLiteral("@role")), roles) << list.key;
            }
            EXPECT_EQ(read.values(QStringLiteral("imageFilename")), writtenForm(cover->filename()));
        }
    }
}

} // namespace
