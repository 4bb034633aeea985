/*
 * Pins down the web links that VLShopLinks builds from an item's codes, its country and an
 * associate tag. The first tests call its functions directly; the ones under the Items heading
 * insert library items and read the links back through the items' own methods. A link is a map
 * with a site name and an address, and an empty map stands for no link. Expected addresses are
 * spelled out in full, so a change to a host, a path or the way a code is written shows up as a
 * failure.
 */
#include <QSet>
#include <gtest/gtest.h>
#include <vector>

#include "LibraryFixture.h"
#include "SiteHostsOverride.h"
#include "foundation/VLCodeFormatter.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAlbum.h"
#include "model/VLBook.h"
#include "model/VLComic.h"
#include "model/VLMovie.h"
#include "model/VLShopLinks.h"

namespace {

// Hyphens and a lower-case check character make this a test of clean-up too, since the addresses
// below expect 080442957X. The code is a valid ISBN-10: the weighted sum of its nine digits is
// 199, and X adds 10 to give 209, which is 19 times 11.
const QString isbnWithLowerCheck = QStringLiteral("0-8044-2957-x");
// The leading slash is part of the tag, because the tag goes straight onto the end of the address
// without a separator.
const QString tag = QStringLiteral("/ref=nosim/reader-21");

std::string text(const QString &value)
{
    return value.toStdString();
}

std::string site(const QVariantMap &link)
{
    // A missing key gives an empty string, so the tables below can write "" for a link that should
    // not exist.
    return text(link.value(VLShopLinks::siteKey).toString());
}

std::string address(const QVariantMap &link)
{
    // An absent or empty URL also comes out as "", which lets one comparison cover both a link and
    // no link.
    return text(link.value(VLShopLinks::urlKey).toUrl().toString());
}

// Turns the code rules' ASIN switch on for one test.
class AsinsAsIsbns
{
public:
    // The switch is static and so shared by all tests in the process. Member initializers run
    // before this body, so m_previous already holds the old setting when the switch is turned on.
    AsinsAsIsbns() { VLCodeFormatter::setIsbnValidationAllowsASINs(true); }
    ~AsinsAsIsbns() { VLCodeFormatter::setIsbnValidationAllowsASINs(m_previous); }

private:
    // Must be read here or in an initializer list. Reading it in the constructor body after the
    // call would save true, and the destructor would then leave the switch on.
    bool m_previous = VLCodeFormatter::isbnValidationAllowsASINs();
};

TEST(ShopLinks, EveryStoreCountryOnceWithAConfiguredHost)
{
    QSet<QString> countries;
    for (const VLShopLinks::Store &store : VLShopLinks::stores()) {
        const QString country = QString::fromLatin1(store.countryCode);
        // Looked up before the insert on the next line, so a country listed twice fails at its
        // second entry.
        EXPECT_FALSE(countries.contains(country)) << store.countryCode;
        countries.insert(country);
        // A store refers to its host by a key. A key that the shipped sites do not contain would
        // leave the store without a configured address.
        EXPECT_TRUE(VLSiteHosts::shippedSites().contains(QString::fromLatin1(store.hostSite))) << store.hostSite;
        EXPECT_FALSE(QString::fromLatin1(store.siteLabel).isEmpty()) << store.countryCode;
    }
}

TEST(ShopLinks, BookLinksToTheStoreOfItsCountry)
{
    const struct
    {
        const char *country;
        const char *site;
        const char *url;
    } cases[] = {
        {"US", "Amazon U.S.", "https://www.amazon.com/exec/obidos/ASIN/080442957X/ref=nosim/reader-21"},
        {"GB", "Amazon U.K.", "https://www.amazon.co.uk/exec/obidos/ASIN/080442957X/ref=nosim/reader-21"},
        {"DE", "Amazon Germany", "https://www.amazon.de/exec/obidos/ASIN/080442957X/ref=nosim/reader-21"},
        {"JP", "Amazon Japan", "https://www.amazon.co.jp/exec/obidos/ASIN/080442957X/ref=nosim/reader-21"},
        {"FR", "Amazon France", "https://www.amazon.fr/exec/obidos/ASIN/080442957X/ref=nosim/reader-21"},
        {"CA", "Amazon Canada", "https://www.amazon.ca/exec/obidos/ASIN/080442957X/ref=nosim/reader-21"},
        {"IT", "Amazon Italy", "https://www.amazon.it/exec/obidos/ASIN/080442957X/ref=nosim/reader-21"},
        {"ES", "Amazon Spain", "https://www.amazon.es/exec/obidos/ASIN/080442957X/ref=nosim/reader-21"},
        // Countries without a store of their own use the one in the United States.
        {"AU", "Amazon U.S.", "https://www.amazon.com/exec/obidos/ASIN/080442957X/ref=nosim/reader-21"},
        {"CN", "Amazon U.S.", "https://www.amazon.com/exec/obidos/ASIN/080442957X/ref=nosim/reader-21"},
        {"NL", "Amazon U.S.", "https://www.amazon.com/exec/obidos/ASIN/080442957X/ref=nosim/reader-21"},
        {"PL", "Amazon U.S.", "https://www.amazon.com/exec/obidos/ASIN/080442957X/ref=nosim/reader-21"},
    };
    // The code and the tag stay the same in each row, so any difference between the addresses
    // comes from the country alone.
    for (const auto &c : cases) {
        const QVariantMap link = VLShopLinks::isbnStoreLink(isbnWithLowerCheck, QString::fromLatin1(c.country), tag);
        EXPECT_EQ(site(link), c.site) << c.country;
        EXPECT_EQ(address(link), c.url) << c.country;
    }
}

TEST(ShopLinks, NoStoreLinkWithoutAValidCodeOrAStoreCountry)
{
    // The US rows fail on the code and the first two on the country. SE gets no link, although AU
    // above falls back to the United States, so the fallback covers chosen countries and not
    // unknown ones. In 0-8044-2957-1 the check digit is wrong: 199 plus 1 is 200, which 11 does
    // not divide. B000FC1PJI is refused here because the ASIN switch is off.
    const struct
    {
        const char *code;
        const char *country;
    } books[] = {
        {"0-8044-2957-X", "SE"},
        {"0-8044-2957-X", ""},
        // Only an ISBN-10 passes, so a 13-digit ISBN has no store link.
        {"978-0-306-40615-7", "US"},
        {"0-8044-2957-1", "US"},
        {"B000FC1PJI", "US"},
        {"", "US"},
    };
    for (const auto &c : books)
        EXPECT_TRUE(
            VLShopLinks::isbnStoreLink(QString::fromLatin1(c.code), QString::fromLatin1(c.country), tag).isEmpty())
            << c.code << ' ' << c.country;
    // Unlike an ISBN, an ASIN is not tidied up first. Lower-case letters, nine characters instead
    // of ten, and hyphens each lead to no link.
    for (const char *asin : {"B000fc1pji", "B000FC1PJ", "0-8044-2957-X", ""})
        EXPECT_TRUE(VLShopLinks::asinStoreLink(QString::fromLatin1(asin), QStringLiteral("US"), tag).isEmpty()) << asin;
}

TEST(ShopLinks, AlbumsAndMoviesLinkByAsinAsStored)
{
    EXPECT_EQ(address(VLShopLinks::asinStoreLink(QStringLiteral("B000FC1PJI"), QStringLiteral("DE"), tag)),
        "https://www.amazon.de/exec/obidos/ASIN/B000FC1PJI/ref=nosim/reader-21");
    // A bare ISBN-10 is accepted as an ASIN as well, and a null tag leaves the address ending at
    // the code.
    EXPECT_EQ(address(VLShopLinks::asinStoreLink(QStringLiteral("080442957X"), QStringLiteral("JP"), QString())),
        "https://www.amazon.co.jp/exec/obidos/ASIN/080442957X");
}

TEST(ShopLinks, BooksLinkByAsinWhenTheCodeRulesAllowIt)
{
    // Needs a name. An unnamed temporary would be destroyed at the end of its own statement, and
    // the switch would be back to its old setting before the link is built.
    const AsinsAsIsbns switchedOn;
    EXPECT_EQ(address(VLShopLinks::isbnStoreLink(QStringLiteral("B000FC1PJI"), QStringLiteral("US"), QString())),
        "https://www.amazon.com/exec/obidos/ASIN/B000FC1PJI");
}

TEST(ShopLinks, AssociateTagIsTrimmedAndMayBeLeftOut)
{
    const struct
    {
        QString tag;
        const char *url;
    } cases[] = {
        {QStringLiteral(" \t/ref=nosim/reader-21\n "),
            "https://www.amazon.com/exec/obidos/ASIN/080442957X/ref=nosim/reader-21"},
        {QStringLiteral(" \n"), "https://www.amazon.com/exec/obidos/ASIN/080442957X"},
        {QString(), "https://www.amazon.com/exec/obidos/ASIN/080442957X"},
        // A link that is no valid address is no link.
        {QStringLiteral("/ref=nosim/my tag"), ""},
    };
    // White space is cut from both ends of the tag only. The space inside "my tag" stays, makes
    // the address invalid and costs the whole link; the tag is not dropped to rescue it.
    for (const auto &c : cases)
        EXPECT_EQ(address(VLShopLinks::isbnStoreLink(isbnWithLowerCheck, QStringLiteral("US"), c.tag)), c.url)
            << text(c.tag);
}

TEST(ShopLinks, ComicLinksInOrder)
{
    const QVariantList links = VLShopLinks::comicLinks(
        QStringLiteral("12345"), QStringLiteral("678"), isbnWithLowerCheck, QStringLiteral("GB"), tag);
    // Stops the test on a wrong count, because the loop below uses the index of each link to read
    // the three expected rows.
    ASSERT_EQ(links.size(), 3);
    const struct
    {
        const char *site;
        const char *url;
    } expected[] = {
        // The comic databases never carry the associate tag.
        {"Grand Comics Database", "https://www.comics.org/details.lasso?id=12345"},
        {"ComicBookDB", "https://www.comicbookdb.com/issue.php?ID=678"},
        {"Amazon U.K.", "https://www.amazon.co.uk/exec/obidos/ASIN/080442957X/ref=nosim/reader-21"},
    };
    for (qsizetype index = 0; index < links.size(); ++index) {
        EXPECT_EQ(site(links.at(index).toMap()), expected[index].site);
        EXPECT_EQ(address(links.at(index).toMap()), expected[index].url);
    }
    // The first URL follows the list order, so a comic with a Grand Comics Database number leads
    // there and not to the store.
    EXPECT_EQ(VLShopLinks::firstUrl(links).toString(), QStringLiteral("https://www.comics.org/details.lasso?id=12345"));
}

TEST(ShopLinks, ComicLinksLeaveOutWhatIsMissing)
{
    // Each row lists the addresses that should remain, in order. Codes of white space alone count
    // as missing, and the 13-digit ISBN gives no store link even though US has a store.
    const struct
    {
        const char *gcdn;
        const char *cbdbn;
        const char *isbn;
        std::vector<const char *> urls;
    } cases[] = {
        {"", "", "", {}},
        {" ", "\n", "978-0-306-40615-7", {}},
        {"", "678", "", {"https://www.comicbookdb.com/issue.php?ID=678"}},
        {"", "", "0-8044-2957-X", {"https://www.amazon.com/exec/obidos/ASIN/080442957X/ref=nosim/reader-21"}},
        // A code that cannot be part of an address drops only its own link.
        {"12 345", "678", "", {"https://www.comicbookdb.com/issue.php?ID=678"}},
    };
    for (const auto &c : cases) {
        const QVariantList links = VLShopLinks::comicLinks(QString::fromLatin1(c.gcdn), QString::fromLatin1(c.cbdbn),
            QString::fromLatin1(c.isbn), QStringLiteral("US"), tag);
        std::vector<std::string> urls;
        for (const QVariant &link : links)
            urls.push_back(address(link.toMap()));
        // The expected literals are copied into strings so that the comparison looks at the text
        // and not at pointers.
        EXPECT_EQ(urls, std::vector<std::string>(c.urls.begin(), c.urls.end())) << c.gcdn << '|' << c.cbdbn;
    }
}

TEST(ShopLinks, FirstUrlOfNoLinkIsEmpty)
{
    EXPECT_TRUE(VLShopLinks::firstUrl({}).isEmpty());
    // A list holding one empty link is what a book without a store link returns, so this case
    // matters as much as the empty list.
    EXPECT_TRUE(VLShopLinks::firstUrl({QVariantMap()}).isEmpty());
}

TEST(ShopLinks, SiteAddressesComeFromConfiguration)
{
    // Both sites are pointed at one local base address with its own scheme and port. The paths and
    // the query must stay as they are, which shows that only the front of an address comes from
    // configuration.
    const VLTest::SiteHostsOverride hosts({QStringLiteral("AmazonUS"), QStringLiteral("GrandComicsDatabase")},
        QUrl(QStringLiteral("http://127.0.0.1:8080")));
    const QVariantList links
        = VLShopLinks::comicLinks(QStringLiteral("7"), QString(), isbnWithLowerCheck, QStringLiteral("US"), QString());
    // The null ComicBookDB number leaves two links, and the lines below index both of them.
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(address(links.at(0).toMap()), "http://127.0.0.1:8080/details.lasso?id=7");
    EXPECT_EQ(address(links.at(1).toMap()), "http://127.0.0.1:8080/exec/obidos/ASIN/080442957X");
}

// --- Items ----------------------------------------------------------------------------------------

VLItem *insertItem(const LibraryFixture &library, const char *entity, const QString &country,
    const QList<std::pair<const char *, const char *>> &codes)
{
    VLItem *item = library.insertItem(QString::fromLatin1(entity));
    // The locale is the country code that picks the store, so it has to be set before links are
    // read.
    item->setLocale(country);
    for (const auto &[key, value] : codes)
        item->setValue(QString::fromLatin1(key), QString::fromLatin1(value));
    return item;
}

TEST(ShopLinks, KindsGiveOneStoreLinkOrAnEmptyOne)
{
    LibraryFixture library;
    // The first album carries both an ASIN and a valid ISBN and must link by the ASIN. The book
    // rows repeat the country and code rules from above, this time through stored attributes.
    const struct
    {
        const char *entity;
        const char *country;
        QList<std::pair<const char *, const char *>> codes;
        const char *site;
        const char *url;
    } cases[] = {
        {"VLBook", "GB", {{"isbn", "0-8044-2957-x"}}, "Amazon U.K.",
            "https://www.amazon.co.uk/exec/obidos/ASIN/080442957X/ref=nosim/reader-21"},
        {"VLBook", "AU", {{"isbn", "0306406152"}}, "Amazon U.S.",
            "https://www.amazon.com/exec/obidos/ASIN/0306406152/ref=nosim/reader-21"},
        {"VLBook", "SE", {{"isbn", "0306406152"}}, "", ""},
        {"VLBook", "", {{"isbn", "0306406152"}}, "", ""},
        {"VLBook", "US", {{"isbn", "978-0-306-40615-7"}}, "", ""},
        {"VLBook", "US", {}, "", ""},
        {"VLAlbum", "DE", {{"asin", "B000FC1PJI"}, {"isbn", "0306406152"}}, "Amazon Germany",
            "https://www.amazon.de/exec/obidos/ASIN/B000FC1PJI/ref=nosim/reader-21"},
        {"VLAlbum", "US", {{"asin", "B000FC1PJ"}}, "", ""},
        {"VLMovie", "JP", {{"asin", "B000FC1PJI"}}, "Amazon Japan",
            "https://www.amazon.co.jp/exec/obidos/ASIN/B000FC1PJI/ref=nosim/reader-21"},
        {"VLMovie", "FR", {{"asin", "B000fc1pji"}}, "", ""},
    };
    for (const auto &c : cases) {
        const VLItem *item = insertItem(library, c.entity, QString::fromLatin1(c.country), c.codes);
        const QVariantList links = item->urlDictionariesWithAssociateTag(tag);
        // These kinds return exactly one entry even when there is nothing to link to, so callers
        // cannot use the list's size to tell whether a link exists.
        ASSERT_EQ(links.size(), 1) << c.entity << ' ' << c.country;
        const QVariantMap link = links.first().toMap();
        EXPECT_EQ(site(link), c.site) << c.entity << ' ' << c.country;
        EXPECT_EQ(address(link), c.url) << c.entity << ' ' << c.country;
        EXPECT_EQ(text(item->urlWithAssociateTag(tag).toString()), c.url) << c.entity << ' ' << c.country;
        // The helpers also return "" for a map whose values are empty, so this checks that the map
        // has no keys at all.
        if (!*c.site) {
            EXPECT_TRUE(link.isEmpty()) << c.entity << ' ' << c.country;
        }
    }
}

TEST(ShopLinks, ItemUrlCarriesNoTag)
{
    LibraryFixture library;
    const VLItem *book = insertItem(library, "VLBook", QStringLiteral("US"), {{"isbn", "0306406152"}});
    EXPECT_EQ(text(book->url().toString()), "https://www.amazon.com/exec/obidos/ASIN/0306406152");
    // A blank tag must behave like no tag, giving the same address as url() above.
    EXPECT_EQ(text(book->urlWithAssociateTag(QStringLiteral("  ")).toString()),
        "https://www.amazon.com/exec/obidos/ASIN/0306406152");
}

TEST(ShopLinks, ComicGivesItsDatabaseAndStoreLinks)
{
    LibraryFixture library;
    const VLItem *comic = insertItem(
        library, "VLComic", QStringLiteral("US"), {{"gcdn", "12345"}, {"cbdbn", "678"}, {"isbn", "0306406152"}});
    const QVariantList links = comic->urlDictionariesWithAssociateTag(tag);
    // Site and address are compared as one list of pairs, so a missing, extra or misplaced link
    // fails without any indexing.
    std::vector<std::pair<std::string, std::string>> found;
    for (const QVariant &link : links)
        found.emplace_back(site(link.toMap()), address(link.toMap()));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Grand Comics Database", "https://www.comics.org/details.lasso?id=12345"},
        {"ComicBookDB", "https://www.comicbookdb.com/issue.php?ID=678"},
        {"Amazon U.S.", "https://www.amazon.com/exec/obidos/ASIN/0306406152/ref=nosim/reader-21"},
    };
    EXPECT_EQ(found, expected);
    EXPECT_EQ(text(comic->urlWithAssociateTag(tag).toString()), "https://www.comics.org/details.lasso?id=12345");

    const VLItem *bare = insertItem(library, "VLComic", QStringLiteral("US"), {});
    // A comic without codes gives an empty list, where a book gives a list with one empty map.
    EXPECT_TRUE(bare->urlDictionariesWithAssociateTag(tag).isEmpty());
    EXPECT_TRUE(bare->url().isEmpty());
}

} // namespace
