/*
 * Runs the shop fetchers through the behaviour they share: identity, registration, the forms of an
 * ISBN, the requests sent, the result handed over and the handling of links found in pages. The
 * table in shops() holds what each shop should request and read, and most tests loop over it.
 * Tests that read pages call serveShops() first to put the fixtures on the local server; lookUp()
 * then runs a new fetcher and returns the request targets and the results. A new shop needs a row
 * in the table, its pages and cover path on the server, and an entry at the same index in the
 * identity test.
 */
#include <QSet>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

#include "ShopTestSupport.h"
#include "fetch/VLFetcherFamilies.h"
#include "fetch/shops/VLFetcherBooksAngusRobertson.h"
#include "fetch/shops/VLFetcherBooksBOL_IT.h"
#include "fetch/shops/VLFetcherBooksBOL_NL.h"
#include "fetch/shops/VLFetcherBooksBokkilden_NO.h"
#include "fetch/shops/VLFetcherBooksChapters_CA.h"
#include "fetch/shops/VLFetcherBooksDymocks.h"
#include "fetch/shops/VLFetcherBooksInBook_PL.h"
#include "fetch/shops/VLFetcherBooksInternetBookshop_IT.h"
#include "fetch/shops/VLFetcherBooksSubmarino_BR.h"
#include "fetch/shops/VLShopFetchers.h"
#include "foundation/VLCodeFormatter.h"
#include "model/VLFetcherFactory.h"

using namespace ShopTest;

namespace {

// The code has to be valid, or no shop would send a request. Weighted 10 down to 1 its digits add
// up to 220, a multiple of 11.
const QString isbn10 = QStringLiteral("0394529235");
const QString ean = QStringLiteral("9780394529233");

// One shop, what a full look-up of the book of the fixtures sends, and what it reads first.
struct Shop
{
    // Labels failures and is also the key by which the link test finds its row, so it must be
    // unique in the table.
    const char *name;
    std::function<std::unique_ptr<VLShopFetcher>()> make;
    // The order counts: tests take the last entry as the cover and drop it to get the requests of
    // a look-up without one.
    QStringList requests; // the pages, then the cover
    QString title;
    QString first979Request; // empty: a 979 code is not looked up
};

// The lambda returns a pointer to the concrete fetcher, and std::function converts it to the base
// type. Each call makes a new fetcher, so no state passes from one look-up to the next.
template <typename Fetcher> std::function<std::unique_ptr<VLShopFetcher>()> maker()
{
    return [] { return std::make_unique<Fetcher>(); };
}

const QList<Shop> &shops()
{
    // Built once, on first use, and kept until the program ends, so pointers to its rows stay
    // valid. Shops differ in the code they send: PL asks by ISBN-10 but falls back to the EAN for
    // a 979 code, while the second AU shop knows only the ISBN-10 and so sends nothing for one.
    // Titles are compared exactly, including the line breaks around the NO title.
    static const QList<Shop> table = {
        {"CA", maker<VLFetcherBooksChapters_CA>(),
            {"/books/x/9780394529233-item.html?ikwid=9780394529233&ikwsec=Books",
                "/books/9780394529233.jpg?lang=en&width=400&quality=100"},
            QStringLiteral("Harbour Lights \u2013 Caf\u00E9"),
            "/books/x/9791090636071-item.html?ikwid=9791090636071&ikwsec=Books"},
        {"AU", maker<VLFetcherBooksDymocks>(),
            {"/book/9780394529233", "/Pages/ImageHandler.ashx?q=9780394529233&w=&h=310"}, "Harbour Lights",
            "/book/9791090636071"},
        {"NO", maker<VLFetcherBooksBokkilden_NO>(),
            {"/enkeltSok.do?enkeltsok=9780394529233&rom=MP", "/produkt.do?produktid=4711&rom=MP", "/cover/no.png"},
            "\nHavnelys\n", "/enkeltSok.do?enkeltsok=9791090636071&rom=MP"},
        {"PL", maker<VLFetcherBooksInBook_PL>(),
            {"/index.php?a=szukaj&s=0394529235&d=1&g=i", "/ksiazka/4711/swiatla-portu",
                "/images/inbook/medium/4711.png"},
            QStringLiteral("\u015Awiat\u0142a portu"), "/index.php?a=szukaj&s=9791090636071&d=1&g=i"},
        {"BR", maker<VLFetcherBooksSubmarino_BR>(),
            {"/portal/ResultadoBuscaAvancadaLivros/309573/?isbn=9780394529233", "/produto/111/luzes-do-porto",
                "/img/br.png"},
            "Luzes do porto", "/portal/ResultadoBuscaAvancadaLivros/309573/?isbn=9791090636071"},
        {"AU second shop", maker<VLFetcherBooksAngusRobertson>(),
            {"/products/detailed.asp?bookid=0394529235", "/covers/9780394529233.jpg"}, "Harbour Lights", QString()},
    };
    return table;
}

// The paths of the last request of each row, without the query. A cover path absent from this list
// would get no picture from serveShops().
const QStringList coverPaths = {"/books/9780394529233.jpg", "/Pages/ImageHandler.ashx", "/cover/no.png",
    "/images/inbook/medium/4711.png", "/img/br.png", "/covers/9780394529233.jpg"};

// The prefix catches the picture itself and its addresses alike: "image", "imageLarge",
// "imageUrl", "imageUrlLarge".
bool isCoverKey(const QString &key)
{
    return key.startsWith(QLatin1String("image"));
}

class ShopFrameTest : public ShopFetchTest
{
public:
    // Every shop's pages for the book of the fixtures, in the encodings the shops send; the codes
    // that do not matter to a page are left to the server's match by path.
    void serveShops(const QByteArray &cover = FetchTest::picture(4, 4))
    {
        // The header names no charset, so the title comes out right only if the fetcher settles
        // the encoding by other means. The dash and the "é" of the CA title are single bytes in
        // windows-1252 and would be invalid as UTF-8; the same goes for the Polish letters in
        // ISO-8859-2.
        server.setPage(
            "/books/x/9780394529233-item.html", encoded(page("chapters-product.html"), "windows-1252"), "text/html");
        server.setPage("/book/9780394529233", page("dymocks-product.html").toUtf8());
        server.setPage("/enkeltSok.do", page("bokkilden-search.html").toUtf8());
        server.setPage("/produkt.do", page("bokkilden-product.html").toUtf8());
        server.setPage("/index.php", page("inbook-search.html").toUtf8());
        server.setPage("/ksiazka/4711/swiatla-portu", encoded(page("inbook-product.html"), "ISO-8859-2"), "text/html");
        server.setPage("/portal/ResultadoBuscaAvancadaLivros/309573/", page("submarino-search.html").toUtf8());
        server.setPage(
            "/produto/111/luzes-do-porto", encoded(page("submarino-product.html"), "ISO-8859-1"), "text/html");
        server.setPage("/products/detailed.asp", page("angusrobertson-product.html").toUtf8());
        for (const QString &path : coverPaths)
            server.setPage(path, cover, "image/png");
    }

    // Hides the base class function of the same name, which takes a fetcher; tests that need to
    // inspect the fetcher afterwards call that one directly. An empty list of requested keys
    // stands for a full look-up.
    Run lookUp(const Shop &shop, const QVariantMap &codes, const QStringList &requested = {})
    {
        const std::unique_ptr<VLShopFetcher> fetcher = shop.make();
        Run run = ShopFetchTest::lookUp(*fetcher, codes, requested);
        EXPECT_EQ(run.results.size(), 1) << "every start ends in exactly one hand-over";
        // The check above does not stop the test, and callers use results.first() without asking.
        // An empty map makes their comparisons fail instead of reading from an empty list.
        if (run.results.isEmpty())
            run.results.append(QVariantMap());
        return run;
    }
};

// --- Identity and registration ------------------------------------------------------------------------

TEST_F(ShopFrameTest, EveryShopHasItsOwnIdentity)
{
    struct Expected
    {
        const char *className;
        const char *locale;
        const char *name;
    };
    // Matched with shops() by index, so both lists must keep the same order and length.
    const QList<Expected> expected = {
        {"VLFetcherBooksChapters_CA", "CA", "Chapters (CA)"},
        {"VLFetcherBooksDymocks", "AU", "Dymocks"},
        {"VLFetcherBooksBokkilden_NO", "NO", "Bokkilden.no (NO)"},
        {"VLFetcherBooksInBook_PL", "PL", "inBook.pl (PL)"},
        {"VLFetcherBooksSubmarino_BR", "BR", "Submarino (BR)"},
        {"VLFetcherBooksAngusRobertson", "AU", "Angus & Robertson"},
    };
    QSet<QString> types;
    for (qsizetype index = 0; index < shops().size(); ++index) {
        const std::unique_ptr<VLShopFetcher> fetcher = shops().at(index).make();
        SCOPED_TRACE(expected.at(index).className);
        EXPECT_EQ(fetcher->className(), expected.at(index).className);
        EXPECT_EQ(fetcher->locale(), expected.at(index).locale);
        EXPECT_EQ(fetcher->name(), expected.at(index).name);
        // Codes go in under the short names and come back in the result under the long ones.
        EXPECT_EQ(fetcher->fetchKeyIdentifierDictionary(),
            (QVariantMap {{"isbn", "originalIsbn"}, {"lccn", "originalLccn"}}));
        EXPECT_TRUE(fetcher->fetchableKeys().contains("imageLarge"));
        EXPECT_FALSE(fetcher->type().isEmpty());
        types.insert(fetcher->type());
    }
    // A set drops duplicates, so equal sizes prove that the types all differ.
    EXPECT_EQ(types.size(), shops().size()) << "no two shops share a chain";
}

TEST_F(ShopFrameTest, TheFiveListedShopsAreRegisteredAndTheSecondAustralianShopIsNot)
{
    VLFetcherFamilies::registerAll();
    const QStringList listed = {"VLFetcherBooksChapters_CA", "VLFetcherBooksDymocks", "VLFetcherBooksBokkilden_NO",
        "VLFetcherBooksInBook_PL", "VLFetcherBooksSubmarino_BR"};
    // Only the head of the family's list is fixed, in this order; more classes may follow.
    EXPECT_EQ(VLShopFetchers::family().classNames().mid(0, listed.size()), listed);
    for (const QString &className : listed)
        EXPECT_TRUE(VLFetcherFactory::hasClass(className)) << className.toStdString();
    EXPECT_FALSE(VLFetcherFactory::hasClass("VLFetcherBooksAngusRobertson"));
}

// --- The code a shop searches by -------------------------------------------------------------------

TEST_F(ShopFrameTest, TheFormsOfTheIsbn)
{
    struct Case
    {
        const char *input;
        const char *isbn10; // nullptr: no form
        const char *ean;
    };
    // The third row shows the check digit X, worth 10: the first nine digits of 080442957X give
    // 199, and 209 is 19 times 11. Its EAN puts 978 before those nine digits and computes a new
    // check digit, 3. In the rows without forms, "12345-678X" is one character short and
    // "03945292X5" has its X before the last place.
    const Case cases[] = {
        {"0394529235", "0394529235", "9780394529233"},
        {"978-0-394-52923-3", "0394529235", "9780394529233"},
        {"0-8044-2957-x", "080442957X", "9780804429573"},
        // A 979 code is its own EAN and has no ISBN-10.
        {"979-10-90636-07-1", nullptr, "9791090636071"},
        // A 978 code whose check digit is wrong is no EAN, and its digits are no ISBN-10.
        {"9780394529234", nullptr, nullptr},
        {"12345-678X", nullptr, nullptr},
        {"B000FA5KKA", nullptr, nullptr},
        {"03945292X5", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    // One fetcher serves all cases on purpose: a start must clear the forms of the code before it,
    // or the invalid rows would still show the previous book.
    VLFetcherBooksDymocks fetcher;
    for (const Case &test : cases) {
        SCOPED_TRACE(test.input);
        // The forms are worked out when the fetch starts and outlive the cancel, so no reply is
        // needed to read them.
        fetcher.startFetching({{"originalIsbn", QString::fromLatin1(test.input)}});
        fetcher.cancelFetch();
        EXPECT_EQ(fetcher.isbn10Form(), test.isbn10 ? std::optional<QString>(test.isbn10) : std::nullopt);
        EXPECT_EQ(fetcher.eanForm(), test.ean ? std::optional<QString>(test.ean) : std::nullopt);
    }
}

// A library lets ASINs count as ISBNs, and the formatter then keeps an ASIN-shaped ISBN as typed:
// a lower-case "x" still gives the ISBN-10 form with "X", so every shop asks for the book.
TEST_F(ShopFrameTest, ALowerCaseXIsLookedUpWhereAsinsCountAsIsbns)
{
    const FetchTest::ScopedSetting<bool> asins {
        &VLCodeFormatter::isbnValidationAllowsASINs, &VLCodeFormatter::setIsbnValidationAllowsASINs, true};
    // A separate table, because three of these fetchers have no row in shops(). Only the first
    // request is examined, so no fixture pages are needed.
    const struct
    {
        const char *shop;
        std::function<std::unique_ptr<VLShopFetcher>()> make;
    } cases[] = {
        {"NL", maker<VLFetcherBooksBOL_NL>()},
        {"IT", maker<VLFetcherBooksBOL_IT>()},
        {"IT bookshop", maker<VLFetcherBooksInternetBookshop_IT>()},
        {"CA", maker<VLFetcherBooksChapters_CA>()},
        {"AU", maker<VLFetcherBooksDymocks>()},
        {"PL", maker<VLFetcherBooksInBook_PL>()},
        {"BR", maker<VLFetcherBooksSubmarino_BR>()},
        {"NO", maker<VLFetcherBooksBokkilden_NO>()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shop);
        const std::unique_ptr<VLShopFetcher> fetcher = c.make();
        fetcher->startFetching({{"originalIsbn", "080442957x"}});
        EXPECT_EQ(fetcher->isbn10Form(), std::optional<QString>("080442957X"));
        EXPECT_EQ(fetcher->eanForm(), std::optional<QString>("9780804429573"));
        // Stops the test here, since without a pending request there is no current key to look up
        // below.
        ASSERT_TRUE(fetcher->isBusy()) << "finished without a request";
        const QVariant page = std::as_const(*fetcher).fetchDict().value(fetcher->currentFetchKey());
        // A form POST carries the code in its address or in its content.
        const QVariantMap post = page.toMap();
        // A plain page is stored as a QUrl, a form POST as a map. The check below looks for twelve
        // digits of the EAN, which also match the full 9780804429573 because they are its
        // beginning.
        const QString request = page.typeId() == QMetaType::QUrl
            ? page.toUrl().toString()
            : post.value(VLFetcher::postURLKey).toString() + post.value(VLFetcher::postContentKey).toString();
        // One shop searches by the EAN without its check digit.
        EXPECT_TRUE(request.contains("080442957X") || request.contains("978080442957")) << request.toStdString();
        fetcher->cancelFetch();
    }
}

// --- The frame's edge cases, end to end through every shop -----------------------------------------

TEST_F(ShopFrameTest, AFullLookUpReadsThePagesAndTheCover)
{
    serveShops();
    for (const Shop &shop : shops()) {
        SCOPED_TRACE(shop.name);
        const Run run = lookUp(shop, {{"isbn", isbn10}});
        // Compares whole lists, so an additional, repeated or reordered request fails as well as a
        // missing one.
        EXPECT_EQ(run.targets, shop.requests);
        const QVariantMap &result = run.results.first();
        EXPECT_EQ(result.value("title").toString(), shop.title);
        EXPECT_EQ(result.value("originalIsbn"), isbn10);
        EXPECT_EQ(result.value("imageUrl").toString(), server.baseUrl().toString() + shop.requests.last());
        EXPECT_EQ(result.value("image").toByteArray(), FetchTest::picture(4, 4));
        // Addresses of other sizes, such as "imageUrlLarge", may serve the fetcher while it works
        // but must not reach the result.
        for (const QString &key : result.keys())
            EXPECT_FALSE(key.startsWith("imageUrl") && key != "imageUrl") << key.toStdString();
    }
}

TEST_F(ShopFrameTest, EdgeCasesOfEveryShop)
{
    struct Case
    {
        const char *what;
        // The lambdas capture nothing and get the fixture as an argument, which is why its helpers
        // are public. An ASSERT inside one leaves only that lambda, so the loop goes on with the
        // next shop.
        std::function<void(ShopFrameTest &, const Shop &)> check;
    };
    const QList<Case> cases = {
        {"an LCCN only",
            [](ShopFrameTest &test, const Shop &shop) {
                const Run run = test.lookUp(shop, {{"lccn", "85-1234"}});
                EXPECT_TRUE(run.targets.isEmpty());
                EXPECT_EQ(run.results.first().value("originalLccn"), "85-1234");
                // QMap returns its keys sorted, so the expected list has to be in alphabetical
                // order.
                EXPECT_EQ(run.results.first().keys(), (QStringList {"locale", "originalLccn"}));
            }},
        {"a 978 EAN and its ISBN-10",
            [](ShopFrameTest &test, const Shop &shop) {
                const Run fromEan = test.lookUp(shop, {{"isbn", "978-0-394-52923-3"}});
                const Run fromIsbn = test.lookUp(shop, {{"isbn", isbn10}});
                // Both spellings must lead to the one form the shop searches by; PL, for example,
                // sends 0394529235 for either.
                EXPECT_EQ(fromEan.targets, fromIsbn.targets);
                EXPECT_EQ(fromEan.targets, shop.requests);
                EXPECT_EQ(fromEan.results.first().value("title"), fromIsbn.results.first().value("title"));
            }},
        {"a 979 ISBN",
            [](ShopFrameTest &test, const Shop &shop) {
                const Run run = test.lookUp(shop, {{"isbn", "979-10-90636-07-1"}});
                // value(0) gives an empty string when nothing was requested, which equals the
                // empty entry of the second AU shop.
                EXPECT_EQ(run.targets.value(0), shop.first979Request);
                // Catches a 979 code treated as an ISBN-10 and given a second prefix.
                for (const QString &target : run.targets)
                    EXPECT_FALSE(target.contains("978979")) << target.toStdString();
                // The result keeps the code as it was typed, hyphens included.
                EXPECT_EQ(run.results.first().value("originalIsbn"), "979-10-90636-07-1");
            }},
        {"a short ISBN-10 form",
            [](ShopFrameTest &test, const Shop &shop) {
                const Run run = test.lookUp(shop, {{"isbn", "12345-678X"}});
                EXPECT_TRUE(run.targets.isEmpty());
                EXPECT_EQ(run.results.first(),
                    (QVariantMap {{"originalIsbn", "12345-678X"}, {"locale", shop.make()->locale()}}));
            }},
        {"a lower-case x",
            [](ShopFrameTest &test, const Shop &shop) {
                const Run lower = test.lookUp(shop, {{"isbn", "080442957x"}});
                const Run upper = test.lookUp(shop, {{"isbn", "080442957X"}});
                // Guards the first() below, and keeps two empty lists from passing as equal.
                ASSERT_FALSE(lower.targets.isEmpty());
                EXPECT_EQ(lower.targets, upper.targets);
                EXPECT_TRUE(
                    lower.targets.first().contains("080442957X") || lower.targets.first().contains("9780804429573"))
                    << lower.targets.first().toStdString();
            }},
        {"covers off",
            [](ShopFrameTest &test, const Shop &shop) {
                QStringList keys = shop.make()->fetchableKeys();
                // Every other key stays requested, so the pages are still read and just the cover
                // request falls away.
                keys.removeIf(isCoverKey);
                const Run run = test.lookUp(shop, {{"isbn", isbn10}}, keys);
                EXPECT_EQ(run.targets, shop.requests.mid(0, shop.requests.size() - 1));
                for (const QString &key : run.results.first().keys())
                    EXPECT_FALSE(isCoverKey(key)) << key.toStdString();
                EXPECT_EQ(run.results.first().value("title").toString(), shop.title);
            }},
        {"a requested subset",
            [](ShopFrameTest &test, const Shop &shop) {
                const Run run = test.lookUp(shop, {{"isbn", isbn10}}, {"title", "imageUrl", "imageUrlLarge"});
                EXPECT_EQ(run.targets, shop.requests.mid(0, shop.requests.size() - 1));
                // The cover is not downloaded because "image" was not asked for, though its
                // address is still reported. "locale" and "originalIsbn" come without being
                // requested, and "imageUrlLarge" is left out even when it is.
                EXPECT_EQ(run.results.first().keys(), (QStringList {"imageUrl", "locale", "originalIsbn", "title"}));
            }},
        {"cover bytes that are HTML",
            [](ShopFrameTest &test, const Shop &shop) {
                // The server still labels these bytes as image/png, so the content type cannot
                // reveal them; the fetcher has to judge the data itself.
                test.serveShops("<html><body>Not found</body></html>");
                const Run run = test.lookUp(shop, {{"isbn", isbn10}});
                EXPECT_EQ(run.targets, shop.requests);
                EXPECT_FALSE(run.results.first().contains("image"));
                EXPECT_TRUE(run.results.first().contains("imageUrl"));
                EXPECT_EQ(run.results.first().value("title").toString(), shop.title);
                // The shops that follow share this server, so the real pictures are put back.
                test.serveShops();
            }},
    };
    // Done once for all cases, so a case that changes a page has to restore it before it returns.
    serveShops();
    for (const Case &edge : cases) {
        for (const Shop &shop : shops()) {
            SCOPED_TRACE(std::string(edge.what) + ", " + shop.name);
            edge.check(*this, shop);
        }
    }
}

// --- Links a page may hold ------------------------------------------------------------------------------

// A page decides which page of its shop comes next and which picture is the cover, never that a
// fetch leaves the shop or reads a local file. The fetch still ends with what it read.
TEST_F(ShopFrameTest, HostileLinksRequestNothingOffTheShop)
{
    struct Link
    {
        const char *shop;
        const char *fixture;
        const char *path; // where the page is served
        const char *link; // the text of the fixture that the hostile address replaces
        const char *after; // what follows the hostile address
    };
    // Each row spoils one link of the chain, either from a search page to the product or from a
    // product page to the cover.
    const QList<Link> links = {
        {"NO", "bokkilden-search.html", "/enkeltSok.do", "/produkt.do?produktid=4711&amp;rom=MP", "x"},
        {"NO", "bokkilden-product.html", "/produkt.do", "/cover/no.png", "no.png"},
        {"PL", "inbook-search.html", "/index.php", "/ksiazka/4711/swiatla-portu", "x"},
        {"BR", "submarino-search.html", "/portal/ResultadoBuscaAvancadaLivros/309573/",
            "@SITE@/produto/111/luzes-do-porto", "produto/111"},
        {"BR", "submarino-product.html", "/produto/111/luzes-do-porto", "@SITE@/img/", ""},
        // The cover is found by the file name the book's EAN gives it.
        {"AU second shop", "angusrobertson-product.html", "/products/detailed.asp", "/covers/9780394529233.jpg",
            "9780394529233.jpg"},
    };
    const QStringList hostile = {
        "file:///etc/passwd#", "javascript:alert(1)//", "data:text/html,", "//other.example/x/", "@other.example/x/"};
    for (const Link &link : links) {
        for (const QString &address : hostile) {
            SCOPED_TRACE(std::string(link.fixture) + " " + address.toStdString());
            // Undoes the change of the previous round, so exactly one page differs from the normal
            // set.
            serveShops();
            // The link has to be replaced before the placeholder is filled in, because some links
            // to be replaced contain @SITE@ themselves. For the NO search page the fourth address
            // gives "//other.example/x/x".
            const QString text = QString::fromUtf8(VLTest::fixtureData(QStringLiteral("shops/") + link.fixture))
                                     .replace(QLatin1String(link.link), address + QLatin1String(link.after))
                                     .replace(QLatin1String("@SITE@"), server.baseUrl().toString());
            server.setPage(link.path, text.toUtf8());
            const Shop *shop = nullptr;
            for (const Shop &candidate : shops()) {
                if (QLatin1String(candidate.name) == QLatin1String(link.shop))
                    shop = &candidate;
            }
            // A row whose shop name is not in the table ends here, before the pointer is used.
            ASSERT_NE(shop, nullptr);
            // Made here and not by the fixture's lookUp(), because its dictionary of requests is
            // read after the run.
            const std::unique_ptr<VLShopFetcher> fetcher = shop->make();
            const Run run = ShopFetchTest::lookUp(*fetcher, {{"isbn", isbn10}});
            ASSERT_EQ(run.results.size(), 1);
            // The dictionary is checked as well as the outcome, since the local server cannot see
            // a request that went to another host.
            for (const QVariant &request : std::as_const(*fetcher).fetchDict())
                EXPECT_EQ(request.toUrl().host(), "127.0.0.1") << request.toUrl().toString().toStdString();
            const QVariantMap &result = run.results.first();
            // The fetch may drop the cover address or keep one on the shop's own host; both are
            // accepted.
            if (result.contains("imageUrl")) {
                EXPECT_EQ(QUrl(result.value("imageUrl").toString()).host(), "127.0.0.1");
            }
            // The locale does not depend on any page, so it must be there even when the spoiled
            // link cut the look-up short.
            EXPECT_EQ(result.value("locale"), fetcher->locale());
        }
    }
}

} // namespace
