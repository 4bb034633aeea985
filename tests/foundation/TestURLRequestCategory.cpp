#include <QNetworkRequest>
#include <QUrl>
#include <gtest/gtest.h>

#include "foundation/URLRequestCategory.h"

namespace {

const QByteArray userAgent("CFNetwork/811.5.4 Darwin/16.7.0 (x86_64)");

QNetworkRequest request()
{
    QNetworkRequest original(QUrl(QStringLiteral("https://www.example.com/item")));
    original.setRawHeader("Accept-Language", "en");
    return original;
}

TEST(URLRequestCategory, EveryFetchCarriesTheUserAgent)
{
    const QNetworkRequest updated = VLCategory::updatedHeaderRequest(request());
    EXPECT_EQ(updated.rawHeader("User-Agent"), userAgent);
    EXPECT_EQ(updated.rawHeader("Accept-Language"), QByteArray("en"));
    EXPECT_EQ(updated.url(), request().url());
    EXPECT_FALSE(request().hasRawHeader("User-Agent"));
}

TEST(URLRequestCategory, SystemVersionDecidesTheHeader)
{
    struct Case
    {
        const char *versionText;
        bool hasHeader;
    };
    const Case cases[] = {
        {"Version 10.11.6 (Build 15G31)", false},
        {"Version 10.12 (Build 16A323)", true},
        {"Version 10.15.7 (Build 19H2)", true},
        {"Version 11.2.3 (Build 20D91)", true},
        {"Version 13.0 (Build 22A380)", true},
        {"Version 9.9", false},
        {"Version thirteen", false},
        {"", false},
    };
    for (const Case &c : cases) {
        const QNetworkRequest updated = VLCategory::updatedHeaderRequest(request(), QString::fromUtf8(c.versionText));
        EXPECT_EQ(updated.hasRawHeader("User-Agent"), c.hasHeader) << c.versionText;
        EXPECT_EQ(updated.rawHeader("Accept-Language"), QByteArray("en"));
    }
}

} // namespace
