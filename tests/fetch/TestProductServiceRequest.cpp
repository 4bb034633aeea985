/*
 * Pins down the product service request as exact text: which parameters a look-up sends, how they
 * are sorted and escaped, what the signature covers, and when no URL is produced. lookupParameters
 * builds the map, canonicalQuery turns a map into the query string, and signedURL yields the
 * complete address. Expected strings hold one exact time and access key, so each test that builds
 * a request creates a ProductServiceSetup first and keeps it alive to the end.
 */
#include <QUrlQuery>
#include <gtest/gtest.h>

#include "ProductServiceTestSupport.h"
#include "fetch/advertising/VLProductServiceRequest.h"

using namespace FetchTest;

namespace {

// Gives eight parameters, the access key among them, so a setup must exist before the call.
// Timestamp and Signature are not in the map yet; signing adds them, which makes ten in the URL.
QMap<QString, QString> albumByUPC()
{
    return VLProductServiceRequest::lookupParameters(QStringLiteral("0123456789012"), true, QStringLiteral("Music"),
        QStringLiteral("ItemAttributes,Images,EditorialReview,Tracks"));
}

} // namespace

// The signature was computed once, outside the program, with
//   printf 'GET\nwebservices.amazon.com\n/onca/xml\n<query>' |
//     openssl dgst -sha256 -hmac vellumo-test-signing-secret -binary | base64
// It holds a "+", a "/" and the "=" of Base64's padding.
TEST(ProductServiceRequest, SignsTheWholeRequest)
{
    ProductServiceSetup setup;
    const QMap<QString, QString> parameters = albumByUPC();
    const QMap<QString, QString> before = parameters;
    const QUrl url = VLProductServiceRequest::signedURL(QStringLiteral("webservices.amazon.com"), parameters);
    // FullyEncoded keeps the percent escapes, so the text is compared as it is sent. In the
    // signature "+" must appear as %2B, because many servers read a bare "+" in a query as a
    // space.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
        QStringLiteral("http://webservices.amazon.com/onca/xml?AWSAccessKeyId=AKIAVELLUMOTEST00001&IdType=UPC"
                       "&ItemId=0123456789012&Operation=ItemLookup"
                       "&ResponseGroup=ItemAttributes%2CImages%2CEditorialReview%2CTracks&SearchIndex=Music"
                       "&Service=AWSECommerceService&Timestamp=2009-07-01T12%3A34%3A10Z&Version=2009-07-01"
                       "&Signature=dwQ6vsMSIUytzip%2B3FTXwVggbbCPkQtj4PWt/rVfP6M%3D"));
    // Signing works on its own copy: a Timestamp left in the caller's map would go stale if the
    // same map were signed again.
    EXPECT_EQ(parameters, before);
    EXPECT_FALSE(parameters.contains(QStringLiteral("Timestamp")));
}

TEST(ProductServiceRequest, ChoosesTheCodeType)
{
    ProductServiceSetup setup;
    const QMap<QString, QString> byUpc = albumByUPC();
    EXPECT_EQ(byUpc.value(QStringLiteral("IdType")), QStringLiteral("UPC"));
    EXPECT_EQ(byUpc.value(QStringLiteral("SearchIndex")), QStringLiteral("Music"));
    EXPECT_EQ(byUpc.size(), 8);

    const QMap<QString, QString> byAsin = VLProductServiceRequest::lookupParameters(
        QStringLiteral("B000002UAL"), false, QStringLiteral("Music"), QStringLiteral("ItemAttributes"));
    EXPECT_EQ(byAsin.value(QStringLiteral("IdType")), QStringLiteral("ASIN"));
    EXPECT_EQ(byAsin.value(QStringLiteral("ItemId")), QStringLiteral("B000002UAL"));
    // The index is passed in here too, but an ASIN look-up drops it, hence seven parameters
    // instead of eight.
    EXPECT_FALSE(byAsin.contains(QStringLiteral("SearchIndex")));
    EXPECT_EQ(byAsin.size(), 7);
}

// A value can never add a parameter or change the order the service signs.
TEST(ProductServiceRequest, EncodesEveryValue)
{
    ProductServiceSetup setup;
    const QMap<QString, QString> parameters {{QStringLiteral("b"), QStringLiteral("x&Operation=Delete")},
        {QStringLiteral("Z"), QStringLiteral("a b/c~d-e_f.g")}};
    const QString query = VLProductServiceRequest::canonicalQuery(parameters);
    // Names sort by character code, capitals before small letters: "Timestamp", "Z", "b". The time
    // is therefore merged into the order, not appended. A space becomes %20, and "~", "-", "_" and
    // "." stay as they are.
    EXPECT_EQ(query, QStringLiteral("Timestamp=2009-07-01T12%3A34%3A10Z&Z=a%20b%2Fc~d-e_f.g&b=x%26Operation%3DDelete"));
    // An unescaped "&" in the value of "b" would split off an Operation parameter and make four
    // items.
    EXPECT_EQ(QUrlQuery(query).queryItems().size(), 3);
}

TEST(ProductServiceRequest, NothingIsSignedWithoutTheSecret)
{
    ProductServiceSetup setup(testAccessKey, QString());
    EXPECT_TRUE(VLProductServiceRequest::signedURL(QStringLiteral("webservices.amazon.com"), albumByUPC()).isEmpty());
}

// The reason goes to the log: it names the settings that are missing, never a value.
TEST(ProductServiceRequest, NamesTheMissingCredentials)
{
    struct Case
    {
        QString accessKey;
        QString signingKey;
        QStringList named;
    };
    const QString access = QLatin1String(VLProductServiceDefaults::accessKey);
    const QString signing = QLatin1String(VLProductServiceDefaults::signingKey);
    for (const Case &test : QList<Case> {{testAccessKey, testSigningKey, {}}, {QString(), testSigningKey, {access}},
             {testAccessKey, QString(), {signing}}, {QString(), QString(), {access, signing}}}) {
        ProductServiceSetup setup(test.accessKey, test.signingKey);
        const QString reason = VLProductServiceRequest::missingCredentials();
        EXPECT_EQ(reason.isEmpty(), test.named.isEmpty()) << reason.toStdString();
        for (const QString &name : test.named)
            EXPECT_TRUE(reason.contains(name)) << reason.toStdString();
        // The constants are searched for, not the fields of the case: QString::contains is true
        // for an empty string, so a case without a key would fail.
        EXPECT_FALSE(reason.contains(testAccessKey) || reason.contains(testSigningKey));
    }
}

TEST(ProductServiceRequest, ChecksItemCodes)
{
    EXPECT_TRUE(VLProductServiceRequest::isValidUPC(QStringLiteral("0123456789012")));
    EXPECT_TRUE(VLProductServiceRequest::isValidASIN(QStringLiteral("B000002UAL")));
    // The last code is made of full-width digits, which Unicode also counts as digits, so a check
    // has to accept ASCII ones only. They take several bytes each, hence fromUtf8.
    for (const char *code : {"", "01234 5", "12&Operation=X", "１２３"}) {
        EXPECT_FALSE(VLProductServiceRequest::isValidUPC(QString::fromUtf8(code))) << code;
        EXPECT_FALSE(VLProductServiceRequest::isValidASIN(QString::fromUtf8(code))) << code;
    }
    EXPECT_FALSE(VLProductServiceRequest::isValidUPC(QStringLiteral("B000002UAL")));
}
