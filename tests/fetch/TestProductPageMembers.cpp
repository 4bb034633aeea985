/*
 * Checks how book, album and movie product pages are read for each country's site, with the
 * expected results held in tables of cases. Row tests compare the member tables with the shared
 * country list, look the classes up in the factory, and run the address, code and date rules. Step
 * tests build a fetcher from one country's row, request keys, hand a single step a small page map
 * and then read the result dictionary. The request has to come before the step, because a step
 * stores just what was asked for. No step test loads a page; the pages are maps and strings
 * written in the cases.
 */
#include <QSet>
#include <gtest/gtest.h>
#include <utility>

#include "ProductPageRows.h"
#include "fetch/productpages/VLFetcherAlbumsAmazon.h"
#include "fetch/productpages/VLFetcherBooksAmazon.h"
#include "fetch/productpages/VLFetcherMoviesAmazon.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLFetcherFactory.h"

namespace {

// A movie member whose result a case sets up before a step reads the page.
class MovieWithResult : public VLFetcherMoviesAmazon
{
public:
    using VLFetcher::dict;
    using VLFetcherMoviesAmazon::VLFetcherMoviesAmazon;
};

using namespace ProductPageRows;

using Reader = VLPageDateReader;

void expectRowInvariants(const VLProductPageMember &member)
{
    SCOPED_TRACE(member.country.toStdString());
    EXPECT_TRUE(VLFetcherAmazon::locales.contains(member.locale));
    EXPECT_TRUE(VLSiteHosts::shippedSites().contains(member.site));
    EXPECT_EQ(member.nameKey, QStringLiteral("Amazon ") + member.country);
    EXPECT_TRUE(member.productPath.startsWith(QLatin1Char('/')));
    // The placeholder is where productUrl puts the product code. A path without it would give one
    // address for all products of that country.
    EXPECT_TRUE(member.productPath.contains(QLatin1String("%1")));
    EXPECT_FALSE(member.encodings.isEmpty());
    EXPECT_FALSE(member.dateRule.separator.isEmpty());
    const QStringList &months = member.dateRule.monthNames;
    // Japanese dates are written in numbers, such as 2005/3/3, so this row carries no month names
    // and a name list here would be a mistake in the table. Its pages are also tried as Shift_JIS
    // before any other encoding in the list.
    if (member.country == QLatin1String("JP")) {
        EXPECT_TRUE(months.isEmpty());
        EXPECT_EQ(member.encodings.constFirst(), QByteArrayLiteral("Shift_JIS"));
    } else {
        EXPECT_EQ(months.size(), 12);
        // Putting the names in a set drops duplicates, so a size of 12 proves that no two months
        // share a name. With a repeated name the month of a date would be ambiguous.
        EXPECT_EQ(QSet<QString>(months.cbegin(), months.cend()).size(), 12);
        for (const QString &name : months) {
            // Names are kept in lower case while pages write "March" or "Juni", so the comparison
            // depends on the page's word being folded to lower case. A capital letter in the table
            // would break the match.
            EXPECT_EQ(name, name.toLower());
            EXPECT_FALSE(name.isEmpty());
        }
    }
    // The index is the number of date parts less one: orders.at(0) serves "2005", orders.at(1)
    // "March 2005" and orders.at(2) "March 3, 2005". Each order names the year, because a date
    // without a year is not stored at all.
    for (qsizetype words = 0; words < 3; ++words) {
        const QList<Reader::Part> &order = member.dateRule.orders.at(words);
        EXPECT_EQ(order.size(), words + 1);
        EXPECT_TRUE(order.contains(Reader::Part::Year));
    }
}

// Collects the countries in table order and compares whole lists, so a missing, extra, repeated or
// reordered row fails. A new country has to go into all three tables and the shared list, at the
// same place.
TEST(ProductPageMembers, TablesHoldOneValidRowPerCountry)
{
    QStringList bookCountries;
    for (const VLFetcherBooksAmazon::Member &member : VLFetcherBooksAmazon::members()) {
        expectRowInvariants(member.site);
        EXPECT_FALSE(member.pagesWord.isEmpty());
        // The word is stored in lower case because the page's text is matched without regard to
        // case: the Spanish row reads 320 from "320 PÁGINAS".
        EXPECT_EQ(member.pagesWord, member.pagesWord.toLower());
        bookCountries.append(member.site.country);
    }
    QStringList albumCountries;
    for (const VLProductPageMember &member : VLFetcherAlbumsAmazon::members()) {
        expectRowInvariants(member);
        albumCountries.append(member.country);
    }
    QStringList movieCountries;
    for (const VLFetcherMoviesAmazon::Member &member : VLFetcherMoviesAmazon::members()) {
        expectRowInvariants(member.site);
        movieCountries.append(member.site.country);
    }
    EXPECT_EQ(bookCountries, countries);
    EXPECT_EQ(albumCountries, countries);
    EXPECT_EQ(movieCountries, countries);
}

TEST(ProductPageMembers, RegisteredUnderTheirClassNamesWithOneSharedType)
{
    // The factory lookups below need these classes, so the rows are registered here first and the
    // test does not depend on another test having done it.
    VLFetcherBooksAmazon::family().registerRows();
    VLFetcherAlbumsAmazon::family().registerRows();
    VLFetcherMoviesAmazon::family().registerRows();
    const VLFetcherAmazon plain;
    for (const QString &family :
        {VLFetcherBooksAmazon::classPrefix, VLFetcherAlbumsAmazon::classPrefix, VLFetcherMoviesAmazon::classPrefix}) {
        for (const QString &country : countries) {
            const QString className = family + country;
            SCOPED_TRACE(className.toStdString());
            // The fatal checks in this loop stop the whole test at the first class that is not
            // registered or has the wrong type, since the lines after them use the created object.
            ASSERT_TRUE(VLFetcherFactory::hasClass(className));
            const std::unique_ptr<VLSiteFetcher> made = VLFetcherFactory::create(className);
            // The cast gives a plain view of the object that made still owns, so it may be used
            // just within this turn of the loop.
            const auto *fetcher = dynamic_cast<const VLProductPageFetcher *>(made.get());
            ASSERT_NE(fetcher, nullptr);
            EXPECT_EQ(fetcher->className(), className);
            EXPECT_EQ(fetcher->type(), plain.type());
            EXPECT_EQ(fetcher->name(), QStringLiteral("Amazon ") + country);
            // The British row is called UK in its class name, display name and site name, but its
            // locale is GB. Code that derives one from the other has to treat this country apart.
            EXPECT_EQ(fetcher->locale(), country == QLatin1String("UK") ? QStringLiteral("GB") : country);
            EXPECT_EQ(fetcher->domain(), VLSiteHosts::domain(QStringLiteral("Amazon") + country));
            EXPECT_FALSE(fetcher->domain().isEmpty());
        }
    }
    const VLFetcherBooksAmazon book(bookMember("US"));
    // The three key counts are exact, so adding or removing a fetchable key in a family means
    // changing its number here. For books and albums one identifier entry is looked up; for movies
    // the whole map is compared, so an extra entry fails too.
    EXPECT_EQ(book.fetchableKeys().size(), 21);
    EXPECT_EQ(book.fetchKeyIdentifierDictionary().value("isbn"), QStringLiteral("originalIsbn"));
    const VLFetcherAlbumsAmazon album(albumMember("US"));
    EXPECT_EQ(album.fetchableKeys().size(), 20);
    EXPECT_EQ(album.fetchKeyIdentifierDictionary().value("asin"), QStringLiteral("originalAsin"));
    const VLFetcherMoviesAmazon movie(movieMember("US"));
    EXPECT_EQ(movie.fetchableKeys().size(), 26);
    EXPECT_EQ(movie.fetchKeyIdentifierDictionary(), (QVariantMap {{"upc", "originalUpc"}, {"asin", "originalAsin"}}));
}

TEST(ProductPageMembers, ProductAddresses)
{
    // The expected addresses take their host from VLSiteHosts, so this test fixes the path and the
    // choice of site, not the host name. The Japanese path differs from the other two: it goes
    // through a language switch that asks for the English page, with the code in the middle of the
    // path.
    EXPECT_EQ(bookMember("US").site.productUrl("0306406152"),
        VLSiteHosts::url(QStringLiteral("AmazonUS"), QStringLiteral("/gp/product/0306406152")));
    EXPECT_EQ(albumMember("JP").productUrl("B000TEST01"),
        VLSiteHosts::url(QStringLiteral("AmazonJP"),
            QStringLiteral(
                "/gp/switch-language/product/B000TEST01/language=en_JP/ref=dp_change_lang?ie=UTF8&language=en_JP")));
    EXPECT_EQ(albumMember("UK").productUrl("B000TEST01"),
        VLSiteHosts::url(QStringLiteral("AmazonUK"), QStringLiteral("/gp/product/B000TEST01")));
}

TEST(ProductPageMembers, CodesThatMayGoIntoAnAddress)
{
    // The checks return the cleaned code or nothing. An ISBN passes with 10 or 13 characters, and
    // X is accepted as the last of ten but not in the middle, as in 03064X6152. Blanks are dropped
    // from UPC and ASIN, so "B000 TEST01" becomes B000TEST01. Characters with a meaning in an
    // address, such as a slash, a question mark or a percent sign, make the code fail instead of
    // being removed. The Arabic digits show that a UPC needs ASCII digits.
    const struct
    {
        std::optional<QString> (*check)(const QString &);
        const char *text;
        std::optional<QString> expected;
    } cases[] = {
        {VLProductPageMember::checkedIsbn, "0306406152", QStringLiteral("0306406152")},
        {VLProductPageMember::checkedIsbn, "080442957X", QStringLiteral("080442957X")},
        {VLProductPageMember::checkedIsbn, "9790306406157", QStringLiteral("9790306406157")},
        {VLProductPageMember::checkedIsbn, "03064061", std::nullopt},
        {VLProductPageMember::checkedIsbn, "03064X6152", std::nullopt},
        {VLProductPageMember::checkedIsbn, "030640615/", std::nullopt},
        {VLProductPageMember::checkedIsbn, "978030640615?", std::nullopt},
        {VLProductPageMember::checkedIsbn, "", std::nullopt},
        {VLProductPageMember::checkedUpc, "0 12345 67890 5", QStringLiteral("012345678905")},
        {VLProductPageMember::checkedUpc, "01234a", std::nullopt},
        {VLProductPageMember::checkedUpc, "\u0661\u0662", std::nullopt},
        {VLProductPageMember::checkedAsin, "B000 TEST01", QStringLiteral("B000TEST01")},
        {VLProductPageMember::checkedAsin, "../admin", std::nullopt},
        {VLProductPageMember::checkedAsin, "B000%2F", std::nullopt},
        {VLProductPageMember::checkedAsin, "", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing optionals tells a refused code from an accepted empty text, so an empty input
        // has to give no value rather than an empty string.
        EXPECT_EQ(c.check(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(ProductPageMembers, DatesPerMember)
{
    // A date that can't be read in full falls back to its coarser parts. In the US album rule
    // "(June 32, 2004)" loses its day and becomes June 2004, while "(Summer 2004)" keeps just the
    // year. A part in the wrong place counts as unreadable, so "15 March 2005" on the US movie
    // page gives 2005 alone. Texts with four parts, like "2010/7/12/1", give no date. Families
    // differ within a country, so the same text may read differently for albums and movies.
    const struct
    {
        const char *family;
        const char *country;
        const char *text;
        // The second value is the precision: 0 for a full date, 1 for month and year, 2 for the
        // year alone. Unknown parts are filled from the middle of the period, so "March 2005"
        // becomes 15 March with 1 and "2005" becomes 15 June with 2.
        std::optional<Reader::Date> expected;
    } cases[] = {
        {"books", "US", "March 3, 2005", Reader::Date {noon(2005, 3, 3), 0}},
        {"books", "US", "March 2005", Reader::Date {noon(2005, 3, 15), 1}},
        {"books", "US", "2005", Reader::Date {noon(2005, 6, 15), 2}},
        {"books", "US", "Spring 2005", Reader::Date {noon(2005, 6, 15), 2}},
        {"books", "US", "3 2005", Reader::Date {noon(2005, 6, 15), 2}},
        {"books", "US", "HUP", std::nullopt},
        {"books", "UK", "3 Mar. 2005", Reader::Date {noon(2005, 3, 3), 0}},
        {"books", "CA", "September 3, 2005", Reader::Date {noon(2005, 9, 3), 0}},
        {"books", "DE", "1. M\u00e4rz 2005", Reader::Date {noon(2005, 3, 1), 0}},
        {"books", "FR", "3 ao\u00fbt 2005", Reader::Date {noon(2005, 8, 3), 0}},
        {"books", "JP", "2005/3/3", Reader::Date {noon(2005, 3, 3), 0}},
        {"books", "IT", "3 marzo 2005", Reader::Date {noon(2005, 3, 3), 0}},
        {"books", "ES", "3 de marzo de 2005", Reader::Date {noon(2005, 3, 3), 0}},
        {"albums", "US", "(June 1, 2004)", Reader::Date {noon(2004, 6, 1), 0}},
        {"albums", "US", "(June 2004)", Reader::Date {noon(2004, 6, 15), 1}},
        {"albums", "US", "(2004)", Reader::Date {noon(2004, 6, 15), 2}},
        {"albums", "US", "(Summer 2004)", Reader::Date {noon(2004, 6, 15), 2}},
        {"albums", "US", "(June 32, 2004)", Reader::Date {noon(2004, 6, 15), 1}},
        {"albums", "US", "(Jun. 1, 2004)", Reader::Date {noon(2004, 6, 15), 2}},
        {"albums", "US", "(June 1, 10000)", std::nullopt},
        {"albums", "US", "(June 1 2004 remastered)", std::nullopt},
        {"albums", "US", "(June  1, 2004)", std::nullopt},
        {"albums", "US", "", std::nullopt},
        // The calendar carries a day beyond the month's end into the next month.
        {"albums", "US", "(April 31, 2004)", Reader::Date {noon(2004, 5, 1), 0}},
        {"albums", "UK", "(1 Jun. 2004)", Reader::Date {noon(2004, 6, 1), 0}},
        {"albums", "CA", "(June 1 2004)", Reader::Date {noon(2004, 6, 1), 0}},
        {"albums", "DE", "(1. Juni 2004)", Reader::Date {noon(2004, 6, 1), 0}},
        {"albums", "FR", "(1 d\u00e9cembre 2004)", Reader::Date {noon(2004, 12, 1), 0}},
        {"albums", "JP", "(2004/6/1)", Reader::Date {noon(2004, 6, 1), 0}},
        {"albums", "JP", "(2004/13/1)", Reader::Date {noon(2004, 6, 15), 2}},
        {"albums", "JP", "(2004/6)", Reader::Date {noon(2004, 6, 15), 1}},
        {"albums", "IT", "(1 giugno 2004)", Reader::Date {noon(2004, 6, 1), 0}},
        {"albums", "ES", "(1 de junio de 2004)", Reader::Date {noon(2004, 6, 1), 0}},
        {"movies", "US", "March 15, 2005", Reader::Date {noon(2005, 3, 15), 0}},
        {"movies", "US", "March 2005", Reader::Date {noon(2005, 3, 15), 1}},
        {"movies", "US", "2005", Reader::Date {noon(2005, 6, 15), 2}},
        {"movies", "US", "15 March 2005", Reader::Date {noon(2005, 6, 15), 2}},
        {"movies", "US", "Mar. 15, 2005", Reader::Date {noon(2005, 6, 15), 2}},
        {"movies", "US", "on March 15, 2005", std::nullopt},
        {"movies", "CA", "Sept. 5, 2007", Reader::Date {noon(2007, 9, 5), 0}},
        {"movies", "CA", "March 32, 2005", Reader::Date {noon(2005, 3, 15), 1}},
        {"movies", "UK", "5 Jun 2007", Reader::Date {noon(2007, 6, 5), 0}},
        {"movies", "DE", "12. Juni 2008", Reader::Date {noon(2008, 6, 12), 0}},
        {"movies", "FR", "12 juillet 2010", Reader::Date {noon(2010, 7, 12), 0}},
        {"movies", "FR", "juillet 2010", Reader::Date {noon(2010, 7, 15), 1}},
        {"movies", "FR", "12 juil. 2010", Reader::Date {noon(2010, 6, 15), 2}},
        {"movies", "FR", "1er juillet 2010", Reader::Date {noon(2010, 7, 1), 0}},
        {"movies", "JP", "2010/7/12", Reader::Date {noon(2010, 7, 12), 0}},
        {"movies", "JP", "7/2010", Reader::Date {noon(2010, 7, 15), 1}},
        {"movies", "JP", "2010/13/5", Reader::Date {noon(2010, 6, 15), 2}},
        {"movies", "JP", "2010/7/12/1", std::nullopt},
        {"movies", "IT", "12 giugno 2008", Reader::Date {noon(2008, 6, 12), 0}},
        {"movies", "IT", "12 gen 2008", Reader::Date {noon(2008, 1, 12), 0}},
        {"movies", "ES", "12 septiembre 2008", Reader::Date {noon(2008, 9, 12), 0}},
        {"movies", "ES", "12 sep 2008", Reader::Date {noon(2008, 6, 15), 2}},
        {"movies", "ES", "12 mayo 2008", Reader::Date {noon(2008, 5, 12), 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 \"%3\"").arg(c.family, c.country, QString::fromUtf8(c.text)).toStdString());
        const QLatin1String family(c.family);
        // Book and movie members hold their rule inside site, album members hold it directly. A
        // family that is neither "books" nor "movies" falls through to albums, so a misspelt name
        // in a case would be tested against the album rule.
        const Reader::Rule &rule = family == QLatin1String("books") ? bookMember(c.country).site.dateRule
            : family == QLatin1String("movies")                     ? movieMember(c.country).site.dateRule
                                                                    : albumMember(c.country).dateRule;
        const std::optional<Reader::Date> date = Reader::read(QString::fromUtf8(c.text), rule);
        // This check is fatal because the lines below dereference c.expected. If a date were read
        // where none is expected, going on would read an empty optional.
        ASSERT_EQ(date.has_value(), c.expected.has_value());
        if (date) {
            EXPECT_EQ(date->date, c.expected->date);
            EXPECT_EQ(date->precision, c.expected->precision);
        }
    }
}

// Covers how a read date reaches the result: the date goes under the given key and its precision
// under the same key with BitFlag added. Text without a date leaves both keys out, so a missing
// key means that no date was found.
TEST(ProductPageMembers, StoredDateCarriesItsPrecision)
{
    QVariantMap dict;
    Reader::store(dict, "datePublished", "(June 2004)", albumMember("US").dateRule);
    EXPECT_EQ(dict.value("datePublished").toDateTime(), noon(2004, 6, 15));
    EXPECT_EQ(dict.value("datePublishedBitFlag"), QVariant(1));
    QVariantMap untouched;
    Reader::store(untouched, "datePublished", "(no date)", albumMember("US").dateRule);
    EXPECT_TRUE(untouched.isEmpty());
}

// --- Steps of the book's product page ----------------------------------------------------------------

TEST(BookProductPage, TitleAndFormat)
{
    // The title ends before the first opening bracket and the format comes from the last pair, so
    // "Name [Paperback] [Box]" gives Name and Box. Brackets in the wrong order, as in "Name
    // ]odd[", are left in the title. Title and format are requested separately, and either can be
    // stored without the other.
    const struct
    {
        const char *title;
        QStringList requested;
        // An invalid QVariant in an expected column means that the key has no value, since
        // QVariantMap::value returns one for a missing key.
        QVariant title2;
        QVariant format;
    } cases[] = {
        {"Name [Paperback]", {"title", "format"}, QStringLiteral("Name"), QStringLiteral("Paperback")},
        {"Name [Paperback] [Box]", {"title", "format"}, QStringLiteral("Name"), QStringLiteral("Box")},
        {"Name", {"title", "format"}, QStringLiteral("Name"), QVariant()},
        {"Name ]odd[", {"title", "format"}, QStringLiteral("Name ]odd["), QVariant()},
        {"Name [Paperback]", {"title"}, QStringLiteral("Name"), QVariant()},
        {"Name [Paperback]", {"format"}, QVariant(), QStringLiteral("Paperback")},
        {"Name [Paperback]", {"pages"}, QVariant(), QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        VLFetcherBooksAmazon fetcher(bookMember("US"));
        fetcher.setRequestedFetchKeys(c.requested);
        QVariantMap page = {{"title", QString::fromUtf8(c.title)}};
        fetcher.processTitle(page);
        // On a fetcher that is not const, dict() would select the writable overload, so as_const
        // is needed to select the one that reads. MovieWithResult above exists to open the
        // writable one.
        EXPECT_EQ(std::as_const(fetcher).dict().value("title"), c.title2);
        EXPECT_EQ(std::as_const(fetcher).dict().value("format"), c.format);
        // The step also writes the format into the page map, under the same condition as in the
        // result. The page count step reads it from there, so the title step has to run first on a
        // real page.
        EXPECT_EQ(page.value("format"), c.format);
    }
}

// The format found on the page names the entry that holds the page count: with format Paperback
// the step looks up "Paperback" and finds "320 pages". The number needs the country's own word
// after it, and 0 and 100000 are refused. The US row looks the label up as written, whereas the
// Spanish row finds it in lower case.
TEST(BookProductPage, PagesPerMember)
{
    const struct
    {
        const char *country;
        QVariantMap page;
        QVariant pages;
    } cases[] = {
        {"US", {{"format", "Paperback"}, {"Paperback", "320 pages"}}, 320},
        {"US", {{"format", "Paperback"}, {"Paperback", "320"}}, QVariant()},
        {"US", {{"format", "Paperback"}, {"Paperback", "0 pages"}}, QVariant()},
        {"US", {{"format", "Paperback"}, {"Paperback", "100000 pages"}}, QVariant()},
        {"US", {{"format", "Paperback"}, {"paperback", "320 pages"}}, QVariant()},
        {"US", {{"Paperback", "320 pages"}}, QVariant()},
        {"DE", {{"format", "Taschenbuch"}, {"Taschenbuch", "320 Seiten"}}, 320},
        {"IT", {{"format", "Copertina flessibile"}, {"Copertina flessibile", "320 pagine"}}, 320},
        {"ES", {{"format", "Tapa blanda"}, {"tapa blanda", QStringLiteral("320 P\u00c1GINAS")}}, 320},
        {"ES", {{"format", "Tapa blanda"}, {"tapa blanda", "320 pages"}}, QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.country);
        VLFetcherBooksAmazon fetcher(bookMember(c.country));
        fetcher.setRequestedFetchKeys({"pages"});
        fetcher.processPages(c.page);
        EXPECT_EQ(std::as_const(fetcher).dict().value("pages"), c.pages);
    }
}

// The line is read as publisher, semicolon, edition, then a date in parentheses, and a third part
// such as "reprint" is dropped. The first opening parenthesis ends the text, so with "(HUP)" after
// the publisher both edition and date are lost. The words Auflage and Édition are cut off on the
// German and French rows; the US row keeps "Auflage: 5" whole.
TEST(BookProductPage, PublisherLine)
{
    const struct
    {
        const char *country;
        const char *line;
        QVariant publisher;
        QVariant edition;
        QVariant date;
    } cases[] = {
        {"US", "Harbour House; 2nd edition (March 3, 2005)", QStringLiteral("Harbour House"),
            QStringLiteral("2nd edition"), noon(2005, 3, 3)},
        {"DE", "Harbour Verlag; Auflage: 5 (1. M\u00e4rz 2005)", QStringLiteral("Harbour Verlag"), QStringLiteral("5"),
            noon(2005, 3, 1)},
        {"FR", "Harbour; \u00c9dition : 3e (3 mars 2005)", QStringLiteral("Harbour"), QStringLiteral("3e"),
            noon(2005, 3, 3)},
        {"US", "Harbour; Auflage: 5", QStringLiteral("Harbour"), QStringLiteral("Auflage: 5"), QVariant()},
        {"UK", "Harbour House (3 Mar. 2005)", QStringLiteral("Harbour House"), QVariant(), noon(2005, 3, 3)},
        {"US", "Harbour House; 2 edition; reprint", QStringLiteral("Harbour House"), QStringLiteral("2 edition"),
            QVariant()},
        {"US", "Harbour University Press (HUP); 2 edition (2005)", QStringLiteral("Harbour University Press"),
            QVariant(), QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        VLFetcherBooksAmazon fetcher(bookMember(c.country));
        fetcher.setRequestedFetchKeys({"publisher", "editionNumber", "datePublished"});
        fetcher.processPublisherLine({{"publisher", QString::fromUtf8(c.line)}});
        EXPECT_EQ(std::as_const(fetcher).dict().value("publisher"), c.publisher);
        EXPECT_EQ(std::as_const(fetcher).dict().value("editionNumber"), c.edition);
        EXPECT_EQ(std::as_const(fetcher).dict().value("datePublished"), c.date);
        // The precision key must be there exactly when a date is, so a reader of the result never
        // meets one without the other.
        EXPECT_EQ(std::as_const(fetcher).dict().contains("datePublishedBitFlag"), c.date.isValid());
    }
}

// The byline arrives under the page's subtitle key and is split at commas. A trailing comma yields
// an empty last author instead of being dropped, so a name's index in the list matches its place
// in the byline.
TEST(BookProductPage, AuthorsKeepTheirPlaces)
{
    const struct
    {
        const char *byline;
        QStringList authors;
    } cases[] = {
        {"Ann Lee, Bo Chen", {"Ann Lee", "Bo Chen"}},
        {"Ann Lee, Bo Chen,", {"Ann Lee", "Bo Chen", ""}},
        {"Ann Lee", {"Ann Lee"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.byline);
        VLFetcherBooksAmazon fetcher(bookMember("US"));
        fetcher.setRequestedFetchKeys({"authors"});
        fetcher.processAuthors({{"subtitle", QString::fromUtf8(c.byline)}});
        EXPECT_EQ(std::as_const(fetcher).dict().value("authors").toStringList(), c.authors);
    }
}

// The price is picked by level, not by amount: list, then new, then used, then collectible. New at
// 19.5 therefore wins over used at 7.5. Just the decimal entries count; a formatted text such as
// "$24.99" under priceList is ignored.
TEST(BookProductPage, PriceLevels)
{
    const struct
    {
        const char *name;
        QVariantMap page;
        QStringList requested;
        QVariant price;
    } cases[] = {
        {"list first", {{"priceListDecimal", 24.99}, {"priceNewDecimal", 19.5}}, {"price"}, 24.99},
        {"new without list", {{"priceNewDecimal", 19.5}, {"priceUsedDecimal", 7.5}}, {"price"}, 19.5},
        {"used", {{"priceUsedDecimal", 7.5}, {"priceCollectibleDecimal", 30.0}}, {"price"}, 7.5},
        {"collectible", {{"priceCollectibleDecimal", 30.0}}, {"price"}, 30.0},
        {"formatted texts are not prices", {{"priceList", "$24.99"}}, {"price"}, QVariant()},
        {"not requested", {{"priceListDecimal", 24.99}}, {"title"}, QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VLFetcherBooksAmazon fetcher(bookMember("US"));
        fetcher.setRequestedFetchKeys(c.requested);
        fetcher.storePrice(c.page);
        EXPECT_EQ(std::as_const(fetcher).dict().value("price"), c.price);
    }
}

// --- Steps of the album's product page --------------------------------------------------------------

TEST(AlbumProductPage, FirstDetailGivesFormatAndDate)
{
    // The page's first detail label serves twice: it is stored as the format, and it is the key of
    // the entry that holds the date. With the label "Audio CD" the date is read from the "Audio
    // CD" entry. A label with its colon, "Label:", is still stored as the format but finds no
    // entry, because the page's key is "Label".
    const struct
    {
        const char *name;
        QVariantMap page;
        QStringList requested;
        QVariant format;
        QVariant date;
    } cases[] = {
        {"first detail wins over the title's format",
            {{"_firstKey", "Audio CD"}, {"Audio CD", "(June 1, 2004)"}, {"title", "Songs (Vinyl)"}},
            {"title", "format", "datePublished"}, QStringLiteral("Audio CD"), noon(2004, 6, 1)},
        {"without a first detail the title's format stays", {{"title", "Songs (Vinyl)"}}, {"title", "format"},
            QStringLiteral("Vinyl"), QVariant()},
        {"a first label with a colon names no entry", {{"_firstKey", "Label:"}, {"Label", "Quiet (2004)"}},
            {"format", "datePublished"}, QStringLiteral("Label:"), QVariant()},
        {"date not requested", {{"_firstKey", "Audio CD"}, {"Audio CD", "(June 1, 2004)"}}, {"format"},
            QStringLiteral("Audio CD"), QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VLFetcherAlbumsAmazon fetcher(albumMember("US"));
        fetcher.setRequestedFetchKeys(c.requested);
        QVariantMap page = c.page;
        // The title step goes first so that the first detail can replace its format: "Songs
        // (Vinyl)" sets Vinyl, then Audio CD takes its place. In the other order the title's
        // format would be the last one written.
        fetcher.processTitleForAlbumsWithResultDictionary(page);
        fetcher.processFirstDetail(page);
        EXPECT_EQ(std::as_const(fetcher).dict().value("format"), c.format);
        EXPECT_EQ(std::as_const(fetcher).dict().value("datePublished"), c.date);
    }
}

TEST(AlbumProductPage, NumberOfMedia)
{
    // The count is the number at the start of the text, after blanks, so " 3 discs" gives 3. Text
    // without a number reads as 0 here, and since toLongLong also gives 0 for a missing key, these
    // cases don't tell a stored zero from no entry.
    const struct
    {
        const char *discs;
        qlonglong media;
    } cases[] = {{"2", 2}, {" 3 discs", 3}, {"two", 0}, {"", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.discs);
        VLFetcherAlbumsAmazon fetcher(albumMember("US"));
        fetcher.setRequestedFetchKeys({"numberOfMedia"});
        fetcher.processNumberOfDiscs({{"numberOfDiscs", QString::fromUtf8(c.discs)}});
        EXPECT_EQ(std::as_const(fetcher).dict().value("numberOfMedia").toLongLong(), c.media);
    }
}

// A track list on the product page is used even when it is empty; the link to the separate page
// matters just when there is no list. In that case nothing is stored yet, and the link is queued
// for a later fetch.
TEST(AlbumProductPage, TracksOrTheirPage)
{
    const QString address = QStringLiteral("https://www.amazon.com/gp/tracks/B000TEST01");
    const struct
    {
        const char *name;
        QVariantMap page;
        QStringList requested;
        QVariant tracks;
        bool queued;
    } cases[] = {
        {"listed tracks", {{"tracks", QStringList {"A"}}, {"_tracksURL", address}}, {"tracks"}, QStringList {"A"},
            false},
        {"an empty list queues nothing", {{"tracks", QStringList()}, {"_tracksURL", address}}, {"tracks"},
            QStringList(), false},
        {"a link only", {{"_tracksURL", address}}, {"tracks"}, QVariant(), true},
        {"not requested", {{"tracks", QStringList {"A"}}, {"_tracksURL", address}}, {"title"}, QVariant(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VLFetcherAlbumsAmazon fetcher(albumMember("US"));
        fetcher.setRequestedFetchKeys(c.requested);
        fetcher.processTracks(c.page);
        // An empty list and an invalid QVariant are different values, so this line also proves
        // that the empty list was stored and not skipped.
        EXPECT_EQ(std::as_const(fetcher).dict().value("tracks"), c.tracks);
        // Queuing has two halves that belong together: the key joins fetchKeys and the address
        // goes into fetchDict under the same key.
        EXPECT_EQ(std::as_const(fetcher).fetchKeys().contains("tracks"), c.queued);
        if (c.queued) {
            EXPECT_EQ(std::as_const(fetcher).fetchDict().value("tracks").toUrl(), QUrl(address));
        }
    }
}

TEST(AlbumProductPage, TrackListPage)
{
    // Wraps cells in the table markup that the reader looks for, so each case shows just the cells
    // that matter.
    const auto table
        = [](const QString &cells) { return QStringLiteral("<table><tbody>%1</tbody></table>").arg(cells); };
    // Reading starts after the marker text and joins the cells of all later tables into one list,
    // so discs follow each other without a break. The track number is cut at the first dot alone:
    // "12. Part 1. Dawn" becomes "Part 1. Dawn", and "Intro" stays as it is. A table without td
    // cells adds nothing. A missing page or marker gives no value, which is not the same as an
    // empty list.
    const struct
    {
        const char *name;
        std::optional<QString> page;
        std::optional<QStringList> tracks;
    } cases[] = {
        {"two tables of three cells",
            QStringLiteral("MusicTracksText") + table("<td>1. A</td><td>2. B</td><td>3. C</td>")
                + table("<td>1. D</td><td>2. E</td><td>3. F</td>"),
            QStringList {"A", "B", "C", "D", "E", "F"}},
        {"an empty table between two",
            QStringLiteral("MusicTracksText") + table("<td>1. A</td>") + table("<th>Disc 2</th>")
                + table("<td>1. B</td>"),
            QStringList {"A", "B"}},
        {"cells without a dot and with two",
            QStringLiteral("MusicTracksText") + table("<td>Intro</td><td>12. Part 1. Dawn</td>"),
            QStringList {"Intro", "Part 1. Dawn"}},
        {"tables before the marker are not read", table("<td>1. X</td>") + QStringLiteral("MusicTracksText"),
            std::nullopt},
        {"no marker", table("<td>1. A</td>"), std::nullopt},
        {"no page", std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VLFetcherAlbumsAmazon::tracksFromTrackListPage(c.page), c.tracks);
    }
}

} // namespace

// --- Steps of the movie's product page ---------------------------------------------------------------

TEST(MovieProductPage, TitleRulesPerMember)
{
    // These are the three keys the title step can fill. Cases with a shorter list show that each
    // is stored on its own request.
    const QStringList all = {"title", "format", "originalDatePublished"};
    // Countries follow different title rules. US and CA take the last parenthesized group as the
    // year and cut the title at the first bracket before it, so "Blade Runner [Blu-ray] (1982)"
    // gives Blade Runner and 1982. UK reads the format and then the year from square brackets. DE,
    // FR, IT and ES cut at the square bracket and keep neither. JP reads a trimmed format, while
    // UK keeps its blanks, and JP leaves an unclosed bracket in the title. Years 0 and 10000 are
    // refused, though the title is still cut.
    const struct
    {
        const char *country;
        const char *title;
        QStringList requested;
        QVariant title2;
        QVariant format;
        int originalYear; // 0: none
    } cases[] = {
        {"US", "Casablanca (1942)", all, QStringLiteral("Casablanca"), QVariant(), 1942},
        {"US", "Blade Runner [Blu-ray] (1982)", all, QStringLiteral("Blade Runner"), QVariant(), 1982},
        {"US", "The Thing (Collector's Edition)", all, QStringLiteral("The Thing"), QVariant(), 0},
        {"US", "Heat (1995) (Special Edition)", all, QStringLiteral("Heat (1995)"), QVariant(), 0},
        {"US", "Alien [Blu-ray]", all, QStringLiteral("Alien [Blu-ray]"), QVariant(), 0},
        {"US", "Movie (Part 1) Extended", all, QStringLiteral("Movie"), QVariant(), 0},
        {"US", "Movie )odd(", all, QStringLiteral("Movie )odd("), QVariant(), 0},
        {"US", "Movie (0)", all, QStringLiteral("Movie"), QVariant(), 0},
        {"US", "Movie (10000)", all, QStringLiteral("Movie"), QVariant(), 0},
        {"US", "Movie [Open (1999)", all, QStringLiteral("Movie [Open"), QVariant(), 1999},
        {"US", "Casablanca (1942)", {"originalDatePublished"}, QVariant(), QVariant(), 1942},
        {"US", "Casablanca (1942)", {"format"}, QVariant(), QVariant(), 0},
        {"CA", "Casablanca (1942)", all, QStringLiteral("Casablanca"), QVariant(), 1942},
        {"UK", "Dune [DVD] [1984]", all, QStringLiteral("Dune"), QStringLiteral("DVD"), 1984},
        {"UK", "Dune [ DVD ]", all, QStringLiteral("Dune"), QStringLiteral(" DVD "), 0},
        {"UK", "Dune [DVD", all, QStringLiteral("Dune"), QVariant(), 0},
        {"UK", "Dune", all, QStringLiteral("Dune"), QVariant(), 0},
        {"UK", "Dune [DVD] [1984]", {"format"}, QVariant(), QStringLiteral("DVD"), 0},
        {"DE", "Das Boot [DVD] (1981)", all, QStringLiteral("Das Boot"), QVariant(), 0},
        {"FR", "Amélie [DVD", all, QStringLiteral("Amélie"), QVariant(), 0},
        {"IT", "Il Postino", all, QStringLiteral("Il Postino"), QVariant(), 0},
        {"ES", "Volver [DVD]", {"format", "originalDatePublished"}, QVariant(), QVariant(), 0},
        {"JP", "Movie [ DVD ] (2001)", all, QStringLiteral("Movie"), QStringLiteral("DVD"), 0},
        {"JP", "Movie [DVD", all, QStringLiteral("Movie [DVD"), QVariant(), 0},
        {"JP", "Movie [DVD]", {"format"}, QVariant(), QStringLiteral("DVD"), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.country, QString::fromUtf8(c.title)).toStdString());
        VLFetcherMoviesAmazon fetcher(movieMember(c.country));
        fetcher.setRequestedFetchKeys(c.requested);
        fetcher.processTitle({{"title", QString::fromUtf8(c.title)}});
        EXPECT_EQ(std::as_const(fetcher).dict().value("title"), c.title2);
        EXPECT_EQ(std::as_const(fetcher).dict().value("format"), c.format);
        if (c.originalYear) {
            // A title gives a year alone, so the stored date is 15 June of that year with
            // precision 2, the same filling as for other dates with just a year.
            EXPECT_EQ(
                std::as_const(fetcher).dict().value("originalDatePublished").toDateTime(), noon(c.originalYear, 6, 15));
            EXPECT_EQ(std::as_const(fetcher).dict().value("originalDatePublishedBitFlag"), QVariant(2));
        } else {
            EXPECT_FALSE(std::as_const(fetcher).dict().contains("originalDatePublished"));
            EXPECT_FALSE(std::as_const(fetcher).dict().contains("originalDatePublishedBitFlag"));
        }
    }
}

TEST(MovieProductPage, ProductionYearOnlyOnTheGermanSite)
{
    // The year is found inside the entry's text, so "ca. 1984" gives 1984, while "0" and
    // "unbekannt" give nothing. A date already in the result is kept: with 1970 set beforehand the
    // entry's 1984 is ignored. The French case has the same page entry and stores nothing, which
    // shows that the country decides.
    const struct
    {
        const char *country;
        QVariantMap dict;
        const char *entry;
        int year; // 0: none
    } cases[] = {
        {"DE", {}, "1984", 1984},
        {"DE", {}, "ca. 1984", 1984},
        {"DE", {}, "0", 0},
        {"DE", {}, "unbekannt", 0},
        {"DE", {{"originalDatePublished", noon(1970, 6, 15)}}, "1984", 1970},
        {"FR", {}, "1984", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.country, c.entry).toStdString());
        MovieWithResult fetcher(movieMember(c.country));
        fetcher.setRequestedFetchKeys({"originalDatePublished"});
        // Puts an earlier step's result in place before this step runs. It has to stand before the
        // call, since the step looks for an existing date.
        fetcher.dict() = c.dict;
        fetcher.processProductionYear({{"Produktionsjahr", QString::fromUtf8(c.entry)}});
        if (c.year)
            EXPECT_EQ(std::as_const(fetcher).dict().value("originalDatePublished").toDateTime(), noon(c.year, 6, 15));
        else
            EXPECT_FALSE(std::as_const(fetcher).dict().contains("originalDatePublished"));
    }
}

TEST(MovieProductPage, ReleaseDateUsesTheMemberRule)
{
    VLFetcherMoviesAmazon german(movieMember("DE"));
    german.setRequestedFetchKeys({"datePublished"});
    german.processReleaseDate({{"datePublished", QStringLiteral("12. Juni 2008")}});
    EXPECT_EQ(std::as_const(german).dict().value("datePublished").toDateTime(), noon(2008, 6, 12));
    // Precision 0 is stored as a real value. A missing key would give an invalid QVariant, which
    // does not equal QVariant(0), so this line fails if the flag is left out for full dates.
    EXPECT_EQ(std::as_const(german).dict().value("datePublishedBitFlag"), QVariant(0));

    VLFetcherMoviesAmazon unrequested(movieMember("US"));
    unrequested.setRequestedFetchKeys({"title"});
    unrequested.processReleaseDate({{"datePublished", QStringLiteral("March 15, 2005")}});
    // The whole result is checked, so neither the date nor its precision may be stored without a
    // request.
    EXPECT_TRUE(std::as_const(unrequested).dict().isEmpty());
}

TEST(MovieProductPage, DetailsAndPriceLevels)
{
    // The page has no list price, so the new price of 19.99 is expected rather than the used one.
    // The disc text "2 discs" ends up as the number 2 under another key, numberOfMedia.
    const QVariantMap page = {{"studio", "Harbour Films"}, {"aspectRatio", "1.85:1"}, {"numberOfDiscs", "2 discs"},
        {"priceNewDecimal", 19.99}, {"priceUsedDecimal", 7.5}, {"directors", QStringList {"Cy Director"}},
        {"duration", 90LL}, {"audienceRating", "PG-13"}, {"regionCode", "2"}, {"productDescription", "Quiet."}};
    VLFetcherMoviesAmazon fetcher(movieMember("US"));
    fetcher.setRequestedFetchKeys(fetcher.fetchableKeys());
    fetcher.processDetails(page, QString());
    const QVariantMap &dict = std::as_const(fetcher).dict();
    EXPECT_EQ(dict.value("studio"), QStringLiteral("Harbour Films"));
    EXPECT_EQ(dict.value("aspectRatio"), QStringLiteral("1.85:1"));
    EXPECT_EQ(dict.value("numberOfMedia").toLongLong(), 2);
    EXPECT_DOUBLE_EQ(dict.value("price").toDouble(), 19.99);
    EXPECT_EQ(dict.value("directors").toStringList(), QStringList {"Cy Director"});
    EXPECT_EQ(dict.value("duration").toLongLong(), 90);
    EXPECT_EQ(dict.value("audienceRating"), QStringLiteral("PG-13"));
    EXPECT_EQ(dict.value("regionCode"), QStringLiteral("2"));
    EXPECT_EQ(dict.value("productDescription"), QStringLiteral("Quiet."));

    VLFetcherMoviesAmazon onlyStudio(movieMember("US"));
    onlyStudio.setRequestedFetchKeys({"studio"});
    onlyStudio.processDetails(page, QString());
    // Compares the full key list: the page offers many more details, and none of them may reach
    // the result when studio alone is requested.
    EXPECT_EQ(std::as_const(onlyStudio).dict().keys(), QStringList {"studio"});
}

TEST(MovieProductPage, SpanishRatingOutsideTheDetails)
{
    const struct
    {
        const char *name;
        QVariantMap page;
        const char *text;
        QVariant rating;
    } cases[] = {
        {"between the markers", {}, "<p>Clasificado: <b>Apta</b>&nbsp;para todos\n<span>x</span>",
            QStringLiteral("Apta para todos")},
        {"empty between the markers", {}, "Clasificado:<span>", QStringLiteral("")},
        {"no span after it", {}, "<span>Clasificado: 12", QVariant()},
        {"no marker", {}, "<p>12</p><span>", QVariant()},
        {"the details win", {{"audienceRating", "7"}}, "Clasificado: 12<span>", QStringLiteral("7")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VLFetcherMoviesAmazon spanish(movieMember("ES"));
        spanish.setRequestedFetchKeys({"audienceRating"});
        spanish.processDetails(c.page, QString::fromUtf8(c.text));
        EXPECT_EQ(std::as_const(spanish).dict().value("audienceRating"), c.rating);
    }
    // The same text on the US site must give no rating, so the search stays tied to the Spanish
    // row.
    VLFetcherMoviesAmazon american(movieMember("US"));
    american.setRequestedFetchKeys({"audienceRating"});
    american.processDetails({}, QStringLiteral("Clasificado: 12<span>"));
    EXPECT_FALSE(std::as_const(american).dict().contains("audienceRating"));
}

TEST(MovieProductPage, FirstCastOnlyFromAList)
{
    // Each name of the list becomes a map with name and role, in page order, and the role is an
    // empty text. A single text is not split at its comma, and an empty list stores no entry at
    // all.
    const struct
    {
        const char *name;
        QVariant actors;
        QVariant roles;
    } cases[] = {
        {"list", QStringList {"Ann Example", "Bo Sample"},
            QVariantList {QVariantMap {{"name", "Ann Example"}, {"role", ""}},
                QVariantMap {{"name", "Bo Sample"}, {"role", ""}}}},
        {"one text", QStringLiteral("Ann Example, Bo Sample"), QVariant()},
        {"empty list", QStringList {}, QVariant()},
        {"none", QVariant(), QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        VLFetcherMoviesAmazon fetcher(movieMember("US"));
        fetcher.setRequestedFetchKeys({"actorRoles"});
        QVariantMap page;
        // Leaves the key out for the last case, so that case tests a page without actors instead
        // of one with an invalid value under the key.
        if (c.actors.isValid())
            page.insert("actors", c.actors);
        fetcher.processCast(page);
        EXPECT_EQ(std::as_const(fetcher).dict().value("actorRoles"), c.roles);
    }
    VLFetcherMoviesAmazon unrequested(movieMember("US"));
    unrequested.setRequestedFetchKeys({"title"});
    unrequested.processCast({{"actors", QStringList {"Ann Example"}}});
    EXPECT_TRUE(std::as_const(unrequested).dict().isEmpty());
}
