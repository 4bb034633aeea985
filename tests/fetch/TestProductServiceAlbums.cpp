/*
 * Checks the album lookup of the product service for each country's fetcher. Most tests put a
 * made-up XML answer and cover pictures on a loopback server, create one family member by its
 * country suffix, run a lookup through the fixture and then compare the item, the query sent and
 * the pages requested. Where the member has to give up, a scripted fetcher behind it shows that
 * the chain went on. The field tests feed answers straight to readAnswer(), and the last test goes
 * through the class registry. A member has to be created before each lookup, as the fixture holds
 * just one.
 */
#include <QDateTime>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <utility>

#include "ProductServiceLookupTest.h"
#include "fetch/advertising/VLFetcherAlbumsAmazonXML.h"
#include "fetch/advertising/VLProductServiceCountry.h"
#include "fetch/productpages/VLFetcherAmazon.h"
#include "model/VLFetcherFactory.h"

using namespace FetchTest;

namespace {

// A lookup answer of the service for one album: two discs, a list price of 9.99 and an offer of
// 12.99, two reviews, and the three cover sizes at the given base address.
QByteArray albumAnswer(const QString &imageBase, const QString &extra = QString())
{
    // The title is escaped twice: the XML layer turns "&amp;amp;" into "&amp;" and a second
    // decoding gives the "&" the tests expect. Amounts are in the smallest unit, so 999 is 9.99
    // dollars. The extra text lands beside the item inside <Items>, where an error element can
    // accompany a complete album.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<ItemLookupResponse><OperationRequest><RequestId>1</RequestId></OperationRequest>
<Items><Request><IsValid>True</IsValid></Request>%2
<Item><ASIN>B000002UAL</ASIN>
<SmallImage><URL>%1/small.png</URL><Height Units="pixels">75</Height></SmallImage>
<MediumImage><URL>%1/medium.png</URL></MediumImage>
<LargeImage><URL>%1/large.png</URL></LargeImage>
<ItemAttributes>
<Artist>Ada Lovelace</Artist><Artist>Ada Lovelace</Artist>
<Binding>Audio CD</Binding>
<Creator Role="Performer">Ada Lovelace</Creator>
<Creator Role="Composer">Clara Schumann</Creator>
<ListPrice><Amount>999</Amount><CurrencyCode>USD</CurrencyCode></ListPrice>
<NumberOfDiscs>2</NumberOfDiscs>
<Publisher>Analytical Records</Publisher>
<ReleaseDate>2009-07-01</ReleaseDate>
<Studio>Studio Babbage</Studio>
<Title>Engine Songs &amp;amp; Others</Title>
<UPC>0123456789012</UPC>
</ItemAttributes>
<Offers><Offer><OfferListing><Price><Amount>1299</Amount></Price></OfferListing></Offer></Offers>
<EditorialReviews>
<EditorialReview><Source>Product Description</Source><Content>The &lt;b&gt;first&lt;/b&gt; review</Content></EditorialReview>
<EditorialReview><Source>Amazon.com</Source><Content>The second review</Content></EditorialReview>
</EditorialReviews>
<Tracks>
<Disc Number="1"><Track Number="1">One</Track><Track Number="2">Two</Track></Disc>
<Disc Number="2"><Track Number="1">Three</Track></Disc>
</Tracks>
</Item></Items></ItemLookupResponse>)")
        .arg(imageBase, extra)
        .toUtf8();
}

// Holds the one album member under test and passes it to the shared lookup.
class ProductServiceAlbumsTest : public ProductServiceLookupTest
{
protected:
    // Replaces the member of an earlier call, so a reference returned before is dangling
    // afterwards. A new member also starts without the failure reason of the last one.
    VLFetcherAlbumsAmazonXML &member(const QString &suffix)
    {
        fetcher = familyMember<VLFetcherAlbumsAmazonXML>(QStringLiteral("VLFetcherAlbumsAmazonXML") + suffix);
        return *fetcher;
    }

    // Needs member() to have been called, since the fetcher pointer is dereferenced. The fetchers
    // in "after" follow the member in the chain.
    QVariantMap lookUp(const QVariantMap &codes, const QList<VLFetcher *> &after = {},
        const std::optional<QStringList> &requested = std::nullopt)
    {
        return ProductServiceLookupTest::lookUp(*fetcher, codes, after, requested);
    }

    // Owned by the fixture, so its failure reason and status texts can still be read once the
    // lookup is over.
    std::unique_ptr<VLFetcherAlbumsAmazonXML> fetcher;
    // The UPC goes first when both codes are known.
    const QVariantMap upcCode {{QStringLiteral("upc"), QStringLiteral("0123456789012")},
        {QStringLiteral("asin"), QStringLiteral("B000002UAL")}};
};

// What one country's member must make of the same album answer.
struct CountryCase
{
    const char *suffix;
    // Not always equal to the suffix: the UK member reports GB.
    const char *locale;
    // The list price of 999 gives 9.99, or 999 for JP, whose amounts are not divided by 100. DE
    // takes the offer of 1299 instead, hence 12.99.
    double price;
    // The publisher, except for FR, which takes the studio.
    const char *label;
    const char *responseGroup;
};

class ProductServiceAlbumCountries : public ProductServiceAlbumsTest, public ::testing::WithParamInterface<CountryCase>
{
};

TEST_P(ProductServiceAlbumCountries, FindsTheAlbumAndItsLargestCover)
{
    const CountryCase country = GetParam();
    // The two pictures differ in size, so their bytes tell which one was stored.
    const QByteArray large = picture(30, 30);
    server.setPage(servicePath, albumAnswer(server.baseUrl().toString()), "text/xml");
    server.setPage(QStringLiteral("/large.png"), large, "image/png");
    server.setPage(QStringLiteral("/medium.png"), picture(20, 20), "image/png");

    member(QLatin1String(country.suffix));
    const QVariantMap item = lookUp(upcCode);
    const QUrlQuery query = lastServiceQuery();
    EXPECT_EQ(query.queryItemValue(QStringLiteral("IdType")), QStringLiteral("UPC"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("ItemId")), QStringLiteral("0123456789012"));
    // The index goes along with a UPC; a lookup by ASIN sends none.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("SearchIndex")), QStringLiteral("Music"));
    // The commas of the list may be percent-encoded in the query, so the value is compared fully
    // decoded.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("ResponseGroup"), QUrl::FullyDecoded),
        QLatin1String(country.responseGroup));
    EXPECT_FALSE(query.queryItemValue(QStringLiteral("Signature")).isEmpty());

    EXPECT_EQ(lastFetcherName, QStringLiteral("VLFetcherAlbumsAmazonXML") + QLatin1String(country.suffix));
    EXPECT_EQ(item.value(QStringLiteral("locale")).toString(), QLatin1String(country.locale));
    EXPECT_EQ(item.value(QStringLiteral("title")).toString(), QStringLiteral("Engine Songs & Others"));
    EXPECT_EQ(item.value(QStringLiteral("asin")).toString(), QStringLiteral("B000002UAL"));
    EXPECT_EQ(item.value(QStringLiteral("upc")).toString(), QStringLiteral("0123456789012"));
    EXPECT_EQ(item.value(QStringLiteral("label")).toString(), QLatin1String(country.label));
    EXPECT_EQ(item.value(QStringLiteral("numberOfMedia")).toInt(), 2);
    EXPECT_DOUBLE_EQ(item.value(QStringLiteral("price")).toDouble(), country.price);
    EXPECT_EQ(item.value(QStringLiteral("format")).toString(), QStringLiteral("Audio CD"));
    // The first of the two reviews wins, and its bold tags are removed.
    EXPECT_EQ(item.value(QStringLiteral("productDescription")).toString(), QStringLiteral("The first review"));
    // The two equal <Artist> entries both stay. The performer of the same name adds no third one,
    // and the composer follows at the end.
    EXPECT_EQ(item.value(QStringLiteral("artists")).toStringList(),
        QStringList(
            {QStringLiteral("Ada Lovelace"), QStringLiteral("Ada Lovelace"), QStringLiteral("Clara Schumann")}));
    // The tracks of both discs form one list in the order of the answer, with no mark where the
    // second disc begins.
    EXPECT_EQ(item.value(QStringLiteral("tracks")).toStringList(),
        QStringList({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}));
    EXPECT_EQ(item.value(QStringLiteral("image")).toByteArray(), large);
    EXPECT_EQ(item.value(QStringLiteral("imageUrl")).toString(), server.baseUrl().toString() + "/large.png");
    // The keys for the single sizes must not remain in the finished item, which carries just
    // "image" and "imageUrl".
    for (const char *sizeKey : {"imageLarge", "imageMedium", "imageSmall", "imageUrlLarge", "imageUrlSmall"})
        EXPECT_FALSE(item.contains(QLatin1String(sizeKey))) << sizeKey;
    EXPECT_EQ(server.requestCount(QStringLiteral("/large.png")), 1);
    // A valid large cover ends the search for pictures, so the smaller sizes are not downloaded.
    EXPECT_EQ(server.requestCount(QStringLiteral("/medium.png")), 0);
    EXPECT_EQ(server.requestCount(QStringLiteral("/small.png")), 0);
    const QString name = QStringLiteral("Amazon ") + QLatin1String(country.suffix);
    // The whole list is compared, so a missing, repeated or additional status text fails the test.
    EXPECT_EQ(recorder.statusTexts(fetcher.get()),
        QStringList({QStringLiteral("Searching %1\u2026").arg(name), QStringLiteral("Searching %1\u2026").arg(name),
            QStringLiteral("%1 search complete.").arg(name)}));
}

const char *const plainGroups = "ItemAttributes,Images,EditorialReview,Tracks";

// The suffix becomes the last part of each test's name. It therefore has to be unique among the
// rows and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Countries, ProductServiceAlbumCountries,
    ::testing::Values(CountryCase {"US", "US", 9.99, "Analytical Records", plainGroups},
        CountryCase {"UK", "GB", 9.99, "Analytical Records", plainGroups},
        CountryCase {"CA", "CA", 9.99, "Analytical Records", plainGroups},
        CountryCase {"DE", "DE", 12.99, "Analytical Records", "ItemAttributes,Images,EditorialReview,Offers,Tracks"},
        CountryCase {"FR", "FR", 9.99, "Studio Babbage", plainGroups},
        CountryCase {"JP", "JP", 999, "Analytical Records", plainGroups}),
    [](const ::testing::TestParamInfo<CountryCase> &info) { return std::string(info.param.suffix); });

// Whatever went wrong, the member gives up once and the next site of the chain is asked.
TEST_F(ProductServiceAlbumsTest, HandsOnWhenTheAnswerHoldsNoAlbum)
{
    struct Case
    {
        const char *what;
        // A function rather than a page, because the cases also cut a transfer short, stream a
        // page or remove it.
        std::function<void()> serve;
        const char *failure;
    };
    const char *const serviceError = "the service answered with an error";
    const char *const noAnswer = "the service did not answer";
    // 64 * 1024 is 65536 bytes, and the case beyond the page size streams 65537, one byte more
    // than the limit.
    const qint64 pageCap = 64 * 1024;
    const ScopedSetting cap(&VLFetcher::pageSizeLimit, &VLFetcher::setPageSizeLimit, pageCap);
    // An error outweighs a complete item in the same answer. A broken or oversized transfer counts
    // as no answer, while a removed page still brings a reply, which is read and found to name no
    // item.
    const QList<Case> cases {
        {"an error beside a whole item",
            [&] {
                server.setPage(servicePath,
                    albumAnswer(server.baseUrl().toString(), QStringLiteral("<Errors><Error>x</Error></Errors>")));
            },
            serviceError},
        {"an error message",
            [&] { server.setPage(servicePath, "<ItemLookupResponse><ErrorMsg>Bad</ErrorMsg></ItemLookupResponse>"); },
            serviceError},
        {"no item", [&] { server.setPage(servicePath, "<ItemLookupResponse><Items></Items></ItemLookupResponse>"); },
            "the answer names no item"},
        {"no text", [&] { server.setPage(servicePath, QByteArray("<Items><Item>\xff\xfe\x80</Item></Items>")); },
            "the answer is not text"},
        {"a cut-short answer",
            [&] { server.setTruncatedPage(servicePath, albumAnswer(server.baseUrl().toString()).left(300), 5000); },
            noAnswer},
        {"an answer beyond the page size", [&] { server.setStreamedPage(servicePath, pageCap + 1); }, noAnswer},
        {"not found", [&] { server.removePage(servicePath); }, "the answer names no item"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        test.serve();
        ScriptedFetcher next(QStringLiteral("NextSite"));
        member(QStringLiteral("US"));
        // Notifications of the case before are dropped, so that the lookup is judged by its own.
        recorder.posts.clear();
        const QVariantMap item = lookUp(upcCode, {&next});
        // One start of the next site means that the member handed over, and did so once.
        EXPECT_EQ(next.starts, 1);
        EXPECT_EQ(lastFetcherName, QStringLiteral("NextSite"));
        EXPECT_FALSE(item.contains(QStringLiteral("title")));
        EXPECT_EQ(fetcher->lastFailure(), QLatin1String(test.failure));
    }
}

// Answers bent out of shape end like any other: one hand-over, a result or a give-up with its
// reason.
TEST_F(ProductServiceAlbumsTest, OddAnswersEndInOneHandOver)
{
    const QByteArray whole = albumAnswer(server.baseUrl().toString());
    QList<QByteArray> answers;
    // Prefixes of the answer, cut at 40, 213, 386 and so on, so that it ends inside different tags
    // and texts.
    for (qsizetype cut = 40; cut < whole.size(); cut += 173)
        answers.append(whole.left(cut));
    for (qsizetype at = 60; at < whole.size(); at += 211) {
        QByteArray mutated = whole;
        // Every other byte becomes ">" and a ">" becomes "<", so each mutated answer differs from
        // the whole one in exactly one place.
        mutated[at] = mutated.at(at) == '>' ? '<' : '>';
        answers.append(mutated);
    }
    // Elements opened 20000 times over and not closed; the </Track> added at the end matches none
    // of them.
    QByteArray nested = "<Items><Item>";
    for (int depth = 0; depth < 20000; ++depth)
        nested += "<Tracks><Disc Number=\"1\"><Creator Role=\"x\"><EditorialReview>";
    answers.append(nested + "</Track></Item></Items>");
    // Each of the 50000 people has a different name, so none can be dropped as a repetition.
    QByteArray creators = "<Items><Item>";
    for (int person = 0; person < 50000; ++person)
        creators += "<Creator Role=\"Performer\">Person " + QByteArray::number(person) + "</Creator>";
    answers.append(creators + "</Item></Items>");
    for (const QByteArray &answer : answers) {
        SCOPED_TRACE(answer.left(120).toStdString());
        server.setPage(servicePath, answer);
        ScriptedFetcher next(QStringLiteral("NextSite"));
        member(QStringLiteral("JP"));
        recorder.posts.clear();
        const QVariantMap item = lookUp(upcCode, {&next});
        // Both endings are accepted. A hand-over must leave a reason, and otherwise the locale
        // shows that the JP member finished the item itself.
        if (lastFetcherName == QLatin1String("NextSite"))
            EXPECT_FALSE(fetcher->lastFailure().isEmpty());
        else
            EXPECT_EQ(item.value(QStringLiteral("locale")).toString(), QStringLiteral("JP"));
    }
}

TEST_F(ProductServiceAlbumsTest, SendsNothingWithoutCredentialsOrAValidCode)
{
    struct Case
    {
        const char *what;
        QString accessKey;
        QString signingKey;
        QVariantMap codes;
        // A part of the reason: the setting that is missing or the kind of code that was refused.
        QString failure;
    };
    const QList<Case> cases {
        {"no access key", QString(), testSigningKey, upcCode, QLatin1String(VLProductServiceDefaults::accessKey)},
        {"no signing key", testAccessKey, QString(), upcCode, QLatin1String(VLProductServiceDefaults::signingKey)},
        {"a UPC holding a parameter", testAccessKey, testSigningKey,
            {{QStringLiteral("upc"), QStringLiteral("12&Operation=X")}}, QStringLiteral("UPC")},
        {"an ASIN holding a blank", testAccessKey, testSigningKey, {{QStringLiteral("asin"), QStringLiteral("B0 1")}},
            QStringLiteral("ASIN")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        // Sets the keys for this round only, and before the member is created and used.
        ProductServiceSetup credentials(test.accessKey, test.signingKey);
        member(QStringLiteral("UK"));
        recorder.posts.clear();
        const QVariantMap item = lookUp(test.codes);
        EXPECT_EQ(lastFetcherName, QStringLiteral("VLFetcherAlbumsAmazonXMLUK"));
        // A refused code or missing key is a give-up and leaves no locale, unlike a lookup without
        // a code, which finishes with one.
        EXPECT_FALSE(item.contains(QStringLiteral("locale")));
        EXPECT_TRUE(fetcher->lastFailure().contains(test.failure)) << fetcher->lastFailure().toStdString();
        // The reason may name the setting but must not quote the signing key itself.
        EXPECT_FALSE(fetcher->lastFailure().contains(testSigningKey));
    }
    // Counted after the loop, so it covers all the cases at once.
    EXPECT_EQ(serviceRequests(), 0);
}

// An empty UPC is no code rather than a bad one: the member finishes with its locale and asks the
// service nothing.
TEST_F(ProductServiceAlbumsTest, WithoutACodeFinishesAtOnce)
{
    member(QStringLiteral("CA"));
    const QVariantMap item = lookUp({{QStringLiteral("upc"), QString()}});
    EXPECT_EQ(item.value(QStringLiteral("locale")).toString(), QStringLiteral("CA"));
    EXPECT_EQ(serviceRequests(), 0);
}

TEST_F(ProductServiceAlbumsTest, LooksUpByAsinWhenTheUpcIsEmpty)
{
    // The title sits directly in the item. Albums are read without an <ItemAttributes> element
    // around their fields.
    server.setPage(servicePath, "<Items><Item><Title>By ASIN</Title></Item></Items>");
    member(QStringLiteral("US"));
    const QVariantMap item
        = lookUp({{QStringLiteral("upc"), QString()}, {QStringLiteral("asin"), QStringLiteral("B000002UAL")}});
    EXPECT_EQ(item.value(QStringLiteral("title")).toString(), QStringLiteral("By ASIN"));
    const QUrlQuery query = lastServiceQuery();
    EXPECT_EQ(query.queryItemValue(QStringLiteral("IdType")), QStringLiteral("ASIN"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("ItemId")), QStringLiteral("B000002UAL"));
    EXPECT_FALSE(query.hasQueryItem(QStringLiteral("SearchIndex")));
}

TEST_F(ProductServiceAlbumsTest, InvalidLargeCoverFallsBackToTheMedium)
{
    const QByteArray medium = picture(20, 20);
    server.setPage(servicePath, albumAnswer(server.baseUrl().toString()));
    // The page arrives properly and claims to be an image, so only a look at its content can
    // reject it.
    server.setPage(QStringLiteral("/large.png"), "not a picture", "image/png");
    server.setPage(QStringLiteral("/medium.png"), medium, "image/png");
    member(QStringLiteral("US"));
    const QVariantMap item = lookUp(upcCode);
    EXPECT_EQ(item.value(QStringLiteral("image")).toByteArray(), medium);
    // The address stays that of the large cover, although the stored bytes are the medium one's.
    EXPECT_EQ(item.value(QStringLiteral("imageUrl")).toString(), server.baseUrl().toString() + "/large.png");
    EXPECT_EQ(server.requestCount(QStringLiteral("/small.png")), 0);
}

TEST_F(ProductServiceAlbumsTest, CoversOffRequestNoPicture)
{
    server.setPage(servicePath, albumAnswer(server.baseUrl().toString()));
    member(QStringLiteral("US"));
    // With neither "image" nor any other cover key requested, the addresses in the answer are not
    // followed. The artists are in the answer too, but are left out for the same reason.
    const QVariantMap item = lookUp(upcCode, {}, QStringList {QStringLiteral("title"), QStringLiteral("tracks")});
    EXPECT_EQ(item.value(QStringLiteral("title")).toString(), QStringLiteral("Engine Songs & Others"));
    EXPECT_FALSE(item.contains(QStringLiteral("image")));
    EXPECT_FALSE(item.contains(QStringLiteral("imageUrl")));
    EXPECT_FALSE(item.contains(QStringLiteral("artists")));
    for (const char *page : {"/large.png", "/medium.png", "/small.png"})
        EXPECT_EQ(server.requestCount(QLatin1String(page)), 0) << page;
}

// The fields read straight from answers, without the network.
class ProductServiceAlbumFields : public ::testing::Test
{
protected:
    QVariantMap read(const QString &suffix, const QString &answer)
    {
        const std::unique_ptr<VLFetcherAlbumsAmazonXML> album
            = familyMember<VLFetcherAlbumsAmazonXML>(QStringLiteral("VLFetcherAlbumsAmazonXML") + suffix);
        // Fields are stored only when requested, so all the keys the member can fetch are set
        // before it reads.
        album->setRequestedFetchKeys(album->fetchableKeys());
        album->readAnswer(answer);
        // Returned by value, as the member is destroyed on return.
        return std::as_const(*album).dict();
    }
};

TEST_F(ProductServiceAlbumFields, Prices)
{
    struct Case
    {
        const char *suffix;
        const char *answer;
        std::optional<double> price;
    };
    // The limit applies after scaling: 1000000 in the US is 10000.00 and is refused. DE ignores a
    // list price and takes the first <Price>, so 500 gives 5.0 and the 700 after it does not
    // count.
    for (const Case &test : QList<Case> {
             {"US", "<ListPrice><Amount>999</Amount></ListPrice>", 9.99},
             {"JP", "<ListPrice><Amount>999</Amount></ListPrice>", 999},
             {"US", "<ListPrice><Amount>1000000</Amount></ListPrice>", std::nullopt},
             {"DE", "<ListPrice><Amount>999</Amount></ListPrice>", std::nullopt},
             {"DE", "<Price><Amount>500</Amount></Price><Price><Amount>700</Amount></Price>", 5.0},
         }) {
        const QVariantMap fields = read(QLatin1String(test.suffix), QLatin1String(test.answer));
        EXPECT_EQ(fields.contains(QStringLiteral("price")), test.price.has_value()) << test.suffix << test.answer;
        if (test.price) {
            EXPECT_DOUBLE_EQ(fields.value(QStringLiteral("price")).toDouble(), *test.price) << test.answer;
        }
    }
}

TEST_F(ProductServiceAlbumFields, ReleaseDates)
{
    struct Case
    {
        const char *text;
        QDate date;
        int precision;
    };
    // Missing parts are filled with the middle of the period: "2009" becomes 15 June with
    // precision 2, "2009-07" the 15th with precision 1, and a full date has 0. A month of 13 or a
    // day of 32 is dropped and the rest kept. "09" gives no date, so its precision is not
    // compared.
    for (const Case &test : QList<Case> {{"2009", QDate(2009, 6, 15), 2}, {"2009-07", QDate(2009, 7, 15), 1},
             {"2009-07-01", QDate(2009, 7, 1), 0}, {"2009-13", QDate(2009, 6, 15), 2},
             {"2009-07-32", QDate(2009, 7, 15), 1}, {"09", QDate(), 0}}) {
        const QVariantMap fields
            = read(QStringLiteral("US"), QStringLiteral("<ReleaseDate>%1</ReleaseDate>").arg(QLatin1String(test.text)));
        const QVariant date = fields.value(QStringLiteral("datePublished"));
        EXPECT_EQ(date.isValid(), test.date.isValid()) << test.text;
        if (test.date.isValid()) {
            EXPECT_EQ(date.toDateTime().date(), test.date) << test.text;
            EXPECT_EQ(fields.value(QStringLiteral("datePublishedBitFlag")).toInt(), test.precision) << test.text;
        }
    }
}

TEST_F(ProductServiceAlbumFields, LabelsAndDescriptions)
{
    // FR takes its label from the studio and does not fall back on the publisher. A blank first
    // review leaves an album without a description even if a later one has text, and an answer
    // without tracks stores no empty list.
    EXPECT_FALSE(
        read(QStringLiteral("FR"), QStringLiteral("<Publisher>P</Publisher>")).contains(QStringLiteral("label")));
    EXPECT_FALSE(read(QStringLiteral("US"),
        QStringLiteral("<EditorialReview><Content> </Content></EditorialReview>"
                       "<EditorialReview><Content>Later</Content></EditorialReview>"))
                     .contains(QStringLiteral("productDescription")));
    EXPECT_FALSE(read(QStringLiteral("US"), QStringLiteral("<Title>T</Title>")).contains(QStringLiteral("tracks")));
}

TEST(ProductServiceFetchers, RegistersEveryCountryByClassName)
{
    // Registers the whole family first, so that the factory can create each member from its class
    // name alone.
    VLFetcherAlbumsAmazonXML::family().registerRows();
    for (const VLProductServiceCountry &country : VLProductServiceCountry::all()) {
        const QString className = QStringLiteral("VLFetcherAlbumsAmazonXML") + QLatin1String(country.suffix);
        const std::unique_ptr<VLSiteFetcher> made = VLFetcherFactory::create(className);
        auto *album = dynamic_cast<VLFetcherAlbumsAmazonXML *>(made.get());
        // ASSERT, because the checks below dereference the pointer.
        ASSERT_NE(album, nullptr) << className.toStdString();
        EXPECT_EQ(album->className(), className);
        EXPECT_EQ(album->locale(), QLatin1String(country.locale));
        EXPECT_EQ(album->type(), VLFetcherAmazon::shopType());
        // Each class is taken out of the shared factory again, so that this registration does not
        // carry over into other tests.
        VLFetcherFactory::unregisterClass(className);
    }
}

} // namespace
