/*
 * Checks the book lookup of the product service, and the shop page that some countries read when
 * the answer has no description. The network tests serve a made-up answer, shop page and covers
 * from a loopback server, run one country's member through a lookup and compare the item with the
 * ordered list of requested paths. The field tests call readAnswer() and readShopPage() directly,
 * and two further tests cover the ISBN clean-up and the class registry. The constants at the top
 * are shared by most of this, and a member has to be created before each lookup or read.
 */
#include <QDateTime>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <utility>

#include "ProductServiceLookupTest.h"
#include "fetch/advertising/VLFetcherBooksAmazonXML.h"
#include "fetch/advertising/VLProductServiceCountry.h"
#include "fetch/productpages/VLFetcherAmazon.h"
#include "model/VLFetcherFactory.h"

using namespace FetchTest;

namespace {

// The form sent to the service: the typed "0-8044-2957-x" without its hyphens and with a capital
// X.
const QString isbn = QStringLiteral("080442957X");
// One path serves for every country, because the fixture puts the shops on the same server.
const QString shopPath = QStringLiteral("/exec/obidos/ASIN/080442957X");
// The item key, not a text. The case tables below have a member of the same name, which is reached
// through "test." while the bare name means this key.
const QString description = QStringLiteral("productDescription");

// The reviews of a book whose first review is an editor's, then the publisher's description.
const QString describingReviews = QStringLiteral(R"(<EditorialReviews>
<EditorialReview><Source>Editor</Source><Content>Not this one</Content></EditorialReview>
<EditorialReview><Source>Product Description</Source><Content>A &lt;b&gt;mild&lt;/b&gt; book</Content></EditorialReview>
</EditorialReviews>)");

// A lookup answer of the service for one book: a list price of 19.99 and cheaper offers, and the
// three cover sizes at the given base address.
QByteArray bookAnswer(
    const QString &imageBase, const QString &reviews = describingReviews, const QString &extra = QString())
{
    // All three arguments are filled in during one pass, so a percent sign inside the reviews or
    // the address is not taken for another marker. An empty reviews argument yields a book without
    // a description, which is what sends some members to the shop page.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<ItemLookupResponse><OperationRequest><RequestId>1</RequestId></OperationRequest>
<Items><Request><IsValid>True</IsValid></Request>%3
<Item><ASIN>080442957X</ASIN>
<SmallImage><URL>%1/small.png</URL></SmallImage>
<MediumImage><URL>%1/medium.png</URL></MediumImage>
<LargeImage><URL>%1/large.png</URL></LargeImage>
<ItemAttributes>
<Author>Ada Lovelace</Author><Author> &lt;i&gt;Charles&lt;/i&gt; Babbage </Author><Author> </Author>
<Binding>Paperback</Binding>
<DeweyDecimalNumber>510.1</DeweyDecimalNumber>
<Edition>2nd</Edition>
<ISBN>080442957X</ISBN>
<ListPrice><Amount>1999</Amount><CurrencyCode>USD</CurrencyCode></ListPrice>
<NumberOfPages>320</NumberOfPages>
<PublicationDate>1843-09</PublicationDate>
<Publisher>Taylor &amp;amp; Francis</Publisher>
<Title>Notes on the Engine</Title>
</ItemAttributes>
<OfferSummary><LowestNewPrice><Amount>1500</Amount></LowestNewPrice></OfferSummary>
%2
</Item></Items></ItemLookupResponse>)")
        .arg(imageBase, reviews, extra)
        .toUtf8();
}

// A book page of a shop: a serif span before the reviews anchor, then the synopsis block and three
// serif spans.
const QByteArray shopBookPage = R"(<html><body>
<span class="serif">Before the anchor</span>
<a name="amzn-reviews"></a>
<b>Synopsis</b><br>The &lt;i&gt;synopsis&lt;/i&gt; of the book<p>
<span class="serif"> First </span>
<span class="serif">Second <i>part</i></span><span class="serif">Third</span>
<hr noshade>
</body></html>)";

// Holds the one book member under test and adds the shops to the loopback set-up.
class ProductServiceBooksTest : public ProductServiceLookupTest
{
protected:
    void SetUp() override
    {
        // Comes first, because the shop addresses below are taken from the server.
        ProductServiceLookupTest::SetUp();
        // US and JP are not listed: their members are expected to request no shop page.
        for (const char *shop : {"AmazonUK", "AmazonCA", "AmazonDE", "AmazonFR"})
            sites.set(QLatin1String(shop), server.baseUrl().toString());
    }

    // Destroys the member of the call before, so neither its reference nor its failure reason may
    // be used after this.
    VLFetcherBooksAmazonXML &member(const QString &suffix)
    {
        fetcher = familyMember<VLFetcherBooksAmazonXML>(QStringLiteral("VLFetcherBooksAmazonXML") + suffix);
        return *fetcher;
    }

    // Works on the member created last, so member() has to come first.
    QVariantMap lookUp(const QVariantMap &codes, const QList<VLFetcher *> &after = {},
        const std::optional<QStringList> &requested = std::nullopt)
    {
        return ProductServiceLookupTest::lookUp(*fetcher, codes, after, requested);
    }

    // The paths requested, in order.
    QStringList requestedPaths() const
    {
        // Only the path is kept, without the query, so the parameters of a service request play no
        // part in the comparison. The server's record covers the whole test and is not emptied
        // between lookups.
        QStringList paths;
        for (const auto &request : server.requests())
            paths.append(request.path);
        return paths;
    }

    // Kept by the fixture, so that lastFailure() can be asked after the lookup.
    std::unique_ptr<VLFetcherBooksAmazonXML> fetcher;
    // Written as a user types it: groups and a small check character.
    const QVariantMap isbnCode {{QStringLiteral("isbn"), QStringLiteral("0-8044-2957-x")}};
};

// Expected results for one country. The album tests have a type of this name with other fields;
// the unnamed namespaces keep the two apart.
struct CountryCase
{
    const char *suffix;
    // The UK member reports GB; for the others it equals the suffix.
    const char *locale;
    // The list price of 1999 gives 19.99, or 1999 for JP. DE also asks for the offer summary, but
    // the offer of 1500 does not replace a usable list price.
    double price;
    const char *responseGroup;
    // What the shop page gives when the answer has no description; none where it is not read.
    const char *shopDescription;
};

// Adds the country row to the book fixture, so each test below runs once per country.
class ProductServiceBookCountries : public ProductServiceBooksTest, public ::testing::WithParamInterface<CountryCase>
{
};

TEST_P(ProductServiceBookCountries, FindsTheBookAndItsLargestCover)
{
    const CountryCase country = GetParam();
    const QByteArray large = picture(30, 30);
    server.setPage(servicePath, bookAnswer(server.baseUrl().toString()), "text/xml");
    // Served although it should stay unread: the list of paths at the end would show a visit.
    server.setPage(shopPath, shopBookPage);
    server.setPage(QStringLiteral("/large.png"), large, "image/png");

    member(QLatin1String(country.suffix));
    const QVariantMap item = lookUp(isbnCode);
    const QUrlQuery query = lastServiceQuery();
    // A book is looked up with its ISBN as the ASIN, and such a lookup names no search index.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("IdType")), QStringLiteral("ASIN"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("ItemId")), isbn);
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("SearchIndex")));
    // Compared fully decoded, as the commas between the groups may be percent-encoded.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("ResponseGroup"), QUrl::FullyDecoded),
        QLatin1String(country.responseGroup));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("Operation")), QStringLiteral("ItemLookup"));

    EXPECT_EQ(lastFetcherName, QStringLiteral("VLFetcherBooksAmazonXML") + QLatin1String(country.suffix));
    EXPECT_EQ(item.value(QStringLiteral("locale")).toString(), QLatin1String(country.locale));
    // The text as the user typed it is kept beside the cleaned ISBN.
    EXPECT_EQ(item.value(QStringLiteral("originalIsbn")).toString(), QStringLiteral("0-8044-2957-x"));
    EXPECT_EQ(item.value(QStringLiteral("isbn")).toString(), isbn);
    EXPECT_EQ(item.value(QStringLiteral("title")).toString(), QStringLiteral("Notes on the Engine"));
    EXPECT_EQ(item.value(QStringLiteral("publisher")).toString(), QStringLiteral("Taylor & Francis"));
    // Names are decoded and trimmed and a blank author is dropped, but tags inside a name stay,
    // unlike in the description.
    EXPECT_EQ(item.value(QStringLiteral("authors")).toStringList(),
        QStringList({QStringLiteral("Ada Lovelace"), QStringLiteral("<i>Charles</i> Babbage")}));
    EXPECT_DOUBLE_EQ(item.value(QStringLiteral("price")).toDouble(), country.price);
    // The answer says "1843-09". The missing day becomes the 15th, and the flag of 1 marks the
    // date as exact to the month only.
    EXPECT_EQ(item.value(QStringLiteral("datePublished")).toDateTime().date(), QDate(1843, 9, 15));
    EXPECT_EQ(item.value(QStringLiteral("datePublishedBitFlag")).toInt(), 1);
    EXPECT_EQ(item.value(QStringLiteral("format")).toString(), QStringLiteral("Paperback"));
    EXPECT_EQ(item.value(QStringLiteral("pages")).toInt(), 320);
    EXPECT_EQ(item.value(QStringLiteral("deweyClassNumber")).toString(), QStringLiteral("510.1"));
    EXPECT_EQ(item.value(QStringLiteral("editionNumber")).toString(), QStringLiteral("2nd"));
    // The editor's review comes first in the answer but does not count as a description, so the
    // second one is used, without its tags.
    EXPECT_EQ(item.value(description).toString(), QStringLiteral("A mild book"));
    EXPECT_EQ(item.value(QStringLiteral("image")).toByteArray(), large);
    EXPECT_EQ(item.value(QStringLiteral("imageUrl")).toString(), server.baseUrl().toString() + "/large.png");
    // The answer described the book: no shop page, and one cover.
    EXPECT_EQ(requestedPaths(), QStringList({servicePath, QStringLiteral("/large.png")}));
    const QString name = QStringLiteral("Amazon ") + QLatin1String(country.suffix);
    EXPECT_EQ(recorder.statusTexts(fetcher.get()),
        QStringList({QStringLiteral("Searching %1\u2026").arg(name), QStringLiteral("Searching %1\u2026").arg(name),
            QStringLiteral("%1 search complete.").arg(name)}));
}

TEST_P(ProductServiceBookCountries, WithoutADescriptionReadsTheShopPageBeforeTheCovers)
{
    const CountryCase country = GetParam();
    const QByteArray medium = picture(20, 20);
    // The empty argument leaves the reviews out, so the description has to come from the shop page
    // or be missing.
    server.setPage(servicePath, bookAnswer(server.baseUrl().toString(), QString()), "text/xml");
    server.setPage(shopPath, shopBookPage);
    // Only the medium cover is served. The request for the large one fails and the member has to
    // try the next size.
    server.setPage(QStringLiteral("/medium.png"), medium, "image/png");

    member(QLatin1String(country.suffix));
    const QVariantMap item = lookUp(isbnCode);
    const QString large = QStringLiteral("/large.png");
    const QString mediumPath = QStringLiteral("/medium.png");
    // The order matters as well as the set of pages: the shop page is read after the answer and
    // before the first cover.
    if (country.shopDescription) {
        EXPECT_EQ(item.value(description).toString(), QString::fromUtf8(country.shopDescription));
        EXPECT_EQ(requestedPaths(), QStringList({servicePath, shopPath, large, mediumPath}));
    } else {
        EXPECT_FALSE(item.contains(description));
        EXPECT_EQ(requestedPaths(), QStringList({servicePath, large, mediumPath}));
    }
    // The large cover is missing: the medium one stands in, under the large address.
    EXPECT_EQ(item.value(QStringLiteral("image")).toByteArray(), medium);
    EXPECT_EQ(item.value(QStringLiteral("imageUrl")).toString(), server.baseUrl().toString() + large);
}

// The groups requested by every country except DE, which adds the offer summary.
const char *const plainGroups = "ItemAttributes,Images,EditorialReview";
// The three serif spans after the anchor, each trimmed and without tags, joined by an empty line.
// The span before the anchor is left out. The UK member takes the synopsis block instead.
const char *const serifDescription = "First\n\nSecond part\n\nThird";

// The suffix names each test, so two rows must not share one.
INSTANTIATE_TEST_SUITE_P(Countries, ProductServiceBookCountries,
    ::testing::Values(CountryCase {"US", "US", 19.99, plainGroups, nullptr},
        CountryCase {"UK", "GB", 19.99, plainGroups, "The synopsis of the book"},
        CountryCase {"CA", "CA", 19.99, plainGroups, serifDescription},
        CountryCase {"DE", "DE", 19.99, "ItemAttributes,Images,EditorialReview,OfferSummary", serifDescription},
        CountryCase {"FR", "FR", 19.99, plainGroups, serifDescription},
        CountryCase {"JP", "JP", 1999, plainGroups, nullptr}),
    [](const ::testing::TestParamInfo<CountryCase> &info) { return std::string(info.param.suffix); });

// Without a description among the wanted keys, neither the reviews nor the shop page are read.
TEST_F(ProductServiceBooksTest, AnUnwantedDescriptionReadsNoReviewsAndNoShopPage)
{
    // The second round is the telling one for the shop page: the answer has no description, and DE
    // would fetch the page if one were wanted.
    for (const QString &reviews : {describingReviews, QString()}) {
        server.setPage(servicePath, bookAnswer(server.baseUrl().toString(), reviews));
        server.setPage(shopPath, shopBookPage);
        member(QStringLiteral("DE"));
        const QVariantMap item = lookUp(isbnCode, {}, QStringList {QStringLiteral("title")});
        EXPECT_EQ(item.value(QStringLiteral("title")).toString(), QStringLiteral("Notes on the Engine"));
        EXPECT_FALSE(item.contains(description));
        // The answer holds a list price, but only the title was requested.
        EXPECT_FALSE(item.contains(QStringLiteral("price")));
    }
    // One service request for each round and nothing else, so the covers were left alone too.
    EXPECT_EQ(requestedPaths(), QStringList({servicePath, servicePath}));
}

TEST_F(ProductServiceBooksTest, SendsNothingWithoutAnIsbn)
{
    const QList<QVariantMap> codes {
        {{QStringLiteral("lccn"), QStringLiteral("2001012345")}},
        {{QStringLiteral("isbn"), QString()}, {QStringLiteral("lccn"), QStringLiteral("2001012345")}},
        // Texts that are no ISBN count as no code at all.
        {{QStringLiteral("isbn"), QStringLiteral("12345")}, {QStringLiteral("lccn"), QStringLiteral("2001012345")}},
        {{QStringLiteral("isbn"), QStringLiteral("0-306&Operation=X")},
            {QStringLiteral("lccn"), QStringLiteral("2001012345")}},
    };
    // Every country is tried with every code, as none of them may fall back on the LCCN.
    for (const VLProductServiceCountry &country : VLProductServiceCountry::all()) {
        for (const QVariantMap &code : codes) {
            SCOPED_TRACE(code.value(QStringLiteral("isbn")).toString().toStdString());
            // A new member for each code, so nothing read for one can show up under the next.
            member(QLatin1String(country.suffix));
            const QVariantMap item = lookUp(code);
            EXPECT_EQ(lastFetcherName, QStringLiteral("VLFetcherBooksAmazonXML") + QLatin1String(country.suffix));
            // The member finishes with its locale instead of giving up. An album member treats a
            // malformed code differently and gives up with a reason.
            EXPECT_EQ(item.value(QStringLiteral("locale")).toString(), QLatin1String(country.locale));
            // The code that could not be used is still kept in the item.
            EXPECT_EQ(item.value(QStringLiteral("originalLccn")).toString(), QStringLiteral("2001012345"));
            EXPECT_FALSE(item.contains(QStringLiteral("title")));
        }
    }
    // Checked once after both loops: neither the service nor a shop or cover page was asked in any
    // round.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(ProductServiceBookItemIds, SeparatorsGoAndTheCheckCharacterIsACapital)
{
    struct Case
    {
        const char *typed;
        // Empty when the typed text is no ISBN.
        std::optional<QString> id;
    };
    // After the separators are gone, ten characters or thirteen digits must remain, so nine and
    // fourteen are refused. An X may stand only at the end: "X306406152" fails although it has ten
    // characters, and so does "B000002UAL", a valid ASIN but no ISBN.
    for (const Case &test : QList<Case> {
             {"0-8044-2957-x", QStringLiteral("080442957X")},
             {"0 306 40615 2", QStringLiteral("0306406152")},
             // An ISBN-13 stays one.
             {"978-0-306-40615-7", QStringLiteral("9780306406157")},
             {"030640615", std::nullopt},
             {"97803064061577", std::nullopt},
             {"X306406152", std::nullopt},
             {"B000002UAL", std::nullopt},
             {"", std::nullopt},
         }) {
        EXPECT_EQ(VLFetcherBooksAmazonXML::itemId(QString::fromUtf8(test.typed)), test.id) << test.typed;
    }
}

TEST_F(ProductServiceBooksTest, HandsOnWhenTheAnswerHoldsNoBook)
{
    struct Case
    {
        const char *what;
        QByteArray answer;
        // The complete reason, compared word for word.
        const char *failure;
    };
    const QString base = server.baseUrl().toString();
    // An error wins over a complete item beside it. Unlike an album, a book needs its
    // <ItemAttributes>, and they must be inside the item: a title directly in the item is not
    // enough, nor are attributes that follow the closed item.
    const QList<Case> cases {
        {"an error beside a whole item",
            bookAnswer(base, describingReviews, QStringLiteral("<Errors><Error>x</Error></Errors>")),
            "the service answered with an error"},
        {"an error message", "<ItemLookupResponse><ErrorMsg>Bad</ErrorMsg></ItemLookupResponse>",
            "the service answered with an error"},
        {"no item", "<ItemLookupResponse><Items></Items></ItemLookupResponse>", "the answer names no item"},
        {"no attributes", "<Items><Item><ASIN>1</ASIN><Title>T</Title></Item></Items>",
            "the answer names no item attributes"},
        {"attributes outside the item", "<Items><Item></Item><ItemAttributes></ItemAttributes></Items>",
            "the answer names no item attributes"},
        {"no text", QByteArray("<Items><Item>\xff\xfe\x80</Item></Items>"), "the answer is not text"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        server.setPage(servicePath, test.answer);
        ScriptedFetcher next(QStringLiteral("NextSite"));
        // CA is a country that reads the shop page, which gives the count after the loop its
        // meaning.
        member(QStringLiteral("CA"));
        // Clears what the previous case posted before the next lookup starts.
        recorder.posts.clear();
        const QVariantMap item = lookUp(isbnCode, {&next});
        EXPECT_EQ(next.starts, 1);
        EXPECT_EQ(lastFetcherName, QStringLiteral("NextSite"));
        EXPECT_FALSE(item.contains(QStringLiteral("title")));
        EXPECT_EQ(fetcher->lastFailure(), QLatin1String(test.failure));
    }
    // A refused answer ends the member's work at once, so it does not go on to the shop page.
    EXPECT_EQ(server.requestCount(shopPath), 0);
}

// Answers and shop pages bent out of shape end like any other: one hand-over, a result or a
// give-up with its reason. A shop page never makes the member give up.
TEST_F(ProductServiceBooksTest, OddAnswersAndShopPagesEndInOneHandOver)
{
    const qint64 pageCap = 64 * 1024;
    // Applies to answers and shop pages alike, so a streamed page of 65537 bytes is one byte too
    // long in both loops.
    const ScopedSetting cap(&VLFetcher::pageSizeLimit, &VLFetcher::setPageSizeLimit, pageCap);
    // Without reviews, so that with this answer a member of UK or FR goes on to the shop page in
    // the second half.
    const QByteArray whole = bookAnswer(server.baseUrl().toString(), QString());

    // Functions rather than byte arrays, since some entries need a cut-short or streamed transfer
    // and not just another page.
    QList<std::function<void()>> answers;
    // The position and the answer are captured by value, because the functions run only after this
    // loop has ended.
    for (qsizetype cut = 40; cut < whole.size(); cut += 157)
        answers.append([this, cut, whole] { server.setPage(servicePath, whole.left(cut)); });
    for (qsizetype at = 60; at < whole.size(); at += 199) {
        QByteArray mutated = whole;
        // Turns a ">" into "<" and any other byte into ">", so the one chosen byte is sure to
        // change.
        mutated[at] = mutated.at(at) == '>' ? '<' : '>';
        answers.append([this, mutated] { server.setPage(servicePath, mutated); });
    }
    QByteArray reviews = "<Items><Item><ItemAttributes></ItemAttributes><EditorialReviews>";
    for (int review = 0; review < 30000; ++review)
        reviews += "<EditorialReview><Source>Amazon</Source><Content> </Content></EditorialReview><EditorialReview>";
    answers.append([this, reviews] { server.setPage(servicePath, reviews + "</EditorialReviews></Item></Items>"); });
    answers.append([this, whole] { server.setTruncatedPage(servicePath, whole.left(300), 5000); });
    // pageCap needs no capture, being a const integer with a constant value. If it were computed
    // at run time, the lambda would have to capture it.
    answers.append([this] { server.setStreamedPage(servicePath, pageCap + 1); });
    for (const auto &serve : answers) {
        serve();
        ScriptedFetcher next(QStringLiteral("NextSite"));
        // JP reads no shop page, so the outcome depends on the answer and the covers alone.
        member(QStringLiteral("JP"));
        recorder.posts.clear();
        const QVariantMap item = lookUp(isbnCode, {&next});
        // Either the next site was reached and the member has a reason, or the member finished and
        // its locale is in the item.
        if (lastFetcherName == QLatin1String("NextSite"))
            EXPECT_FALSE(fetcher->lastFailure().isEmpty());
        else
            EXPECT_EQ(item.value(QStringLiteral("locale")).toString(), QStringLiteral("JP"));
    }

    // From here on the answer is whole again and only the shop page varies.
    server.setPage(servicePath, whole);
    struct ShopPage
    {
        std::function<void()> serve;
        // Whether the page's transfer fails, which the lookup records as its reason.
        bool fails = false;
    };
    // Only a transfer that breaks off or exceeds the limit is recorded as a failure. A missing
    // page, or one that is not text, merely gives no description.
    QList<ShopPage> shopPages {
        {[this] { server.setTruncatedPage(shopPath, shopBookPage.left(120), 5000); }, true},
        {[this] { server.setStreamedPage(shopPath, pageCap + 1); }, true},
        {[this] { server.removePage(shopPath); }},
        {[this] { server.setPage(shopPath, QByteArray("<a name=\"amzn-reviews\">\xff\xfe\x80")); }},
    };
    // Cut at 20, 57, 94 and so on: before the anchor, inside the synopsis and between the spans.
    for (qsizetype cut = 20; cut < shopBookPage.size(); cut += 37)
        shopPages.append({[this, cut] { server.setPage(shopPath, shopBookPage.left(cut)); }});
    // Spans opened inside one another, with a single end tag for all of them.
    QByteArray spans = "<a name=\"amzn-reviews\">";
    // Just under the page cap.
    while (spans.size() < pageCap - 64)
        spans += "<span class=\"serif\"><span class=\"serif\">";
    // The loop adds 40 bytes a turn and stops at 65472 or more, so with the end tag the page has
    // at most 65518 bytes and stays under the limit of 65536.
    shopPages.append({[this, spans] { server.setPage(shopPath, spans + "</span>"); }});
    for (const ShopPage &page : shopPages) {
        page.serve();
        // One member for each way of reading the page: UK looks for the synopsis, FR for the serif
        // spans.
        for (const char *suffix : {"UK", "FR"}) {
            member(QLatin1String(suffix));
            const QVariantMap item = lookUp(isbnCode);
            EXPECT_EQ(lastFetcherName, QStringLiteral("VLFetcherBooksAmazonXML") + QLatin1String(suffix));
            // Whatever the shop page was like, the fields from the service's answer stay and no
            // other site is asked.
            EXPECT_EQ(item.value(QStringLiteral("title")).toString(), QStringLiteral("Notes on the Engine"));
            EXPECT_EQ(fetcher->lastFailure().isEmpty(), !page.fails) << fetcher->lastFailure().toStdString();
        }
    }
}

// The fields read straight from answers and shop pages, without the network.
class ProductServiceBookFields : public ::testing::Test
{
protected:
    // Creates a member that wants every key it can fetch, as unrequested fields are not stored.
    // The reference is good until the next call.
    VLFetcherBooksAmazonXML &book(const char *suffix)
    {
        fetcher
            = familyMember<VLFetcherBooksAmazonXML>(QStringLiteral("VLFetcherBooksAmazonXML") + QLatin1String(suffix));
        fetcher->setRequestedFetchKeys(fetcher->fetchableKeys());
        return *fetcher;
    }

    QVariantMap read(const char *suffix, const QString &inItem)
    {
        // The text before the first "|" goes into the attributes and the rest behind them in the
        // item. Without a "|" the second part is empty. The title is always there, so the
        // attributes are not empty either way.
        book(suffix).readAnswer(
            QStringLiteral("<Items><Item><ItemAttributes><Title>T</Title>%1</ItemAttributes>%2</Item></Items>")
                .arg(inItem.section(QLatin1Char('|'), 0, 0), inItem.section(QLatin1Char('|'), 1)));
        return std::as_const(*fetcher).dict();
    }

    // Kept here because book() hands out a reference to it.
    std::unique_ptr<VLFetcherBooksAmazonXML> fetcher;
};

TEST_F(ProductServiceBookFields, Prices)
{
    struct Case
    {
        const char *suffix;
        // The attributes, then after a "|" the rest of the item.
        const char *answer;
        // Empty when the price key must be missing from the fields.
        std::optional<double> price;
    };
    const char *const listPrice = "<ListPrice><Amount>1999</Amount></ListPrice>";
    // Kept in a variable, because the table below stores only a pointer to its bytes.
    const QByteArray listAndOffers = QByteArray(listPrice)
        + "|<OfferSummary><LowestNewPrice><Amount>500</Amount>"
          "</LowestNewPrice></OfferSummary>";
    // The limit applies to the scaled price: 10000 is refused for JP and 1000000, which is
    // 10000.00, for UK. DE prefers the list price, 19.99, to the offer of 500. Among offers the
    // order decides and not the amount: used at 850 gives 8.5 although the collectible one costs
    // 700. Offers outside <OfferSummary> do not count, and US reads none.
    for (const Case &test :
        QList<Case> {
            {"US", listPrice, 19.99},
            {"JP", listPrice, 1999},
            {"JP", "<ListPrice><Amount>10000</Amount></ListPrice>", std::nullopt},
            {"UK", "<ListPrice><Amount>1000000</Amount></ListPrice>", std::nullopt},
            {"DE", listAndOffers.constData(), 19.99},
            {"DE",
                "|<OfferSummary><LowestUsedPrice><Amount>850</Amount></LowestUsedPrice>"
                "<LowestCollectiblePrice><Amount>700</Amount></LowestCollectiblePrice></OfferSummary>",
                8.5},
            // An offer the price rule refuses counts as none.
            {"DE",
                "|<OfferSummary><LowestNewPrice><Amount>1000000</Amount></LowestNewPrice>"
                "<LowestCollectiblePrice><Amount>700</Amount></LowestCollectiblePrice></OfferSummary>",
                7.0},
            {"DE", "|<LowestNewPrice><Amount>500</Amount></LowestNewPrice>", std::nullopt},
            {"US", "|<OfferSummary><LowestNewPrice><Amount>500</Amount></LowestNewPrice></OfferSummary>", std::nullopt},
        }) {
        const QVariantMap fields = read(test.suffix, QLatin1String(test.answer));
        // Presence is checked first, so that a missing price is not mistaken for one of zero.
        EXPECT_EQ(fields.contains(QStringLiteral("price")), test.price.has_value()) << test.suffix << test.answer;
        if (test.price) {
            EXPECT_DOUBLE_EQ(fields.value(QStringLiteral("price")).toDouble(), *test.price) << test.answer;
        }
    }
}

TEST_F(ProductServiceBookFields, TheDescriptionIsTheFirstDescribingReviewWithContent)
{
    struct Case
    {
        const char *what;
        const char *reviews;
        std::optional<QString> description;
    };
    // Builds one review; the texts go in as they are, so they must not contain markup characters.
    const auto review = [](const char *source, const char *content) {
        return QStringLiteral("<EditorialReview><Source>%1</Source><Content>%2</Content></EditorialReview>")
            .arg(QLatin1String(source), QLatin1String(content));
    };
    // The source decides whether a review describes the book. It is compared with regard to
    // capitals, so "product description" is not accepted, and a review without a source is passed
    // over.
    for (const Case &test : QList<Case> {
             {"a product description",
                 "<EditorialReview><Source>Product Description</Source>"
                 "<Content>Described</Content></EditorialReview>",
                 QStringLiteral("Described")},
             {"the shop's own review",
                 "<EditorialReview><Source>Amazon.co.uk Review</Source>"
                 "<Content>Reviewed</Content></EditorialReview>",
                 QStringLiteral("Reviewed")},
             {"a small-letter description",
                 "<EditorialReview><Source>product description</Source>"
                 "<Content>No</Content></EditorialReview>",
                 std::nullopt},
             {"no source", "<EditorialReview><Content>No</Content></EditorialReview>", std::nullopt},
         }) {
        const QVariantMap fields
            = read("US", QStringLiteral("|<EditorialReviews>%1</EditorialReviews>").arg(QLatin1String(test.reviews)));
        EXPECT_EQ(fields.contains(description), test.description.has_value()) << test.what;
        if (test.description) {
            EXPECT_EQ(fields.value(description).toString(), *test.description) << test.what;
        }
    }
    // The blank description is skipped and the editor's text does not count. Of the remaining two
    // the earlier one wins, though the later is longer, so the result is "Short". An album differs
    // here: its blank first review already ends the search.
    const QString later = review("Product Description", " ") + review("Editor", "Unsourced")
        + review("Amazon.com", "Short") + review("Product Description", "A much longer description");
    EXPECT_EQ(read("US", QStringLiteral("|<EditorialReviews>%1</EditorialReviews>").arg(later)).value(description),
        QStringLiteral("Short"));
}

TEST_F(ProductServiceBookFields, ShopPageCuts)
{
    struct Case
    {
        const char *what;
        const char *suffix;
        const char *page;
        std::optional<QString> description;
    };
    // The spans and the synopsis count only after this anchor.
    const char *const anchor = "<a name=\"amzn-reviews\">";
    // This and the arrays below must outlive the loop, since the cases point into them.
    const QByteArray blankSpans = QByteArray(anchor) + "<span class=\"serif\"> </span><span class=\"serif\">\n</span>";
    const QByteArray spansBefore = "<span class=\"serif\">Early</span>" + QByteArray(anchor);
    // The rule closes the part that is searched for the synopsis, so one that follows it is too
    // late.
    const QByteArray synopsisAfterRule = QByteArray(anchor) + "<hr><b>Synopsis</b><br>Late<p>";
    // Without any rule the searched part has no end, and even a well-formed synopsis is not taken.
    const QByteArray noRule = QByteArray(anchor) + "<b>Synopsis</b><br>Text<p>";
    const QByteArray noSynopsis = QByteArray(anchor) + "<b>Review</b><br>Text<p><hr>";
    // CA, DE and FR join the serif spans and UK cuts out the synopsis. US finds nothing in the
    // very page that serves the others, as it has no rule for shop pages.
    for (const Case &test : QList<Case> {
             {"three spans", "CA", shopBookPage.constData(), QString::fromUtf8(serifDescription)},
             {"three spans", "FR", shopBookPage.constData(), QString::fromUtf8(serifDescription)},
             {"blank spans", "DE", blankSpans.constData(), std::nullopt},
             {"spans only before the anchor", "CA", spansBefore.constData(), std::nullopt},
             {"no anchor", "FR", "<span class=\"serif\">Text</span>", std::nullopt},
             {"the synopsis", "UK", shopBookPage.constData(), QStringLiteral("The synopsis of the book")},
             {"a synopsis after the rule", "UK", synopsisAfterRule.constData(), std::nullopt},
             {"no rule", "UK", noRule.constData(), std::nullopt},
             {"no synopsis", "UK", noSynopsis.constData(), std::nullopt},
             {"no shop page", "US", shopBookPage.constData(), std::nullopt},
         }) {
        // A new member for each page, so that a description from the page before cannot remain.
        VLFetcherBooksAmazonXML &member = book(test.suffix);
        member.readShopPage(QString::fromUtf8(test.page));
        // Spans holding only blanks must leave the key out, not store an empty text.
        EXPECT_EQ(std::as_const(member).dict().contains(description), test.description.has_value())
            << test.what << test.suffix;
        if (test.description) {
            EXPECT_EQ(std::as_const(member).dict().value(description).toString(), *test.description)
                << test.what << test.suffix;
        }
    }
}

TEST(ProductServiceBookFetchers, RegistersEveryCountryByClassName)
{
    // Fills the factory with the book family, from which the members are then created by name.
    VLFetcherBooksAmazonXML::family().registerRows();
    for (const VLProductServiceCountry &country : VLProductServiceCountry::all()) {
        const QString className = QStringLiteral("VLFetcherBooksAmazonXML") + QLatin1String(country.suffix);
        const std::unique_ptr<VLSiteFetcher> made = VLFetcherFactory::create(className);
        auto *book = dynamic_cast<VLFetcherBooksAmazonXML *>(made.get());
        // Stops the test if the factory made nothing or another type, since the pointer is used
        // below.
        ASSERT_NE(book, nullptr) << className.toStdString();
        EXPECT_EQ(book->className(), className);
        EXPECT_EQ(book->locale(), QLatin1String(country.locale));
        EXPECT_EQ(book->type(), VLFetcherAmazon::shopType());
        // This mapping is how the ISBN as typed ends up under "originalIsbn", leaving "isbn" for
        // the cleaned one.
        EXPECT_EQ(book->fetchKeyIdentifierDictionary().value(QStringLiteral("isbn")), QStringLiteral("originalIsbn"));
        // Undoes the registration, as the factory is shared with the other tests of the program.
        VLFetcherFactory::unregisterClass(className);
    }
}

} // namespace
