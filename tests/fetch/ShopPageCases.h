#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

#include "ShopTestSupport.h"
#include "foundation/CalendarCategory.h"

namespace ShopTest {

inline QDateTime midday(int year, int month, int day)
{
    return VLCategory::dateWithYear(VLCategory::gregorianCalendar(), year, month, day, 12, 0, 0);
}

inline QDateTime midnight(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

// One page of a shop as a case: the fixture changed as the case needs, what the reading stores
// (at least), and the keys it leaves out.
struct PageCase
{
    const char *what;
    std::function<std::optional<QByteArray>(QString fixture)> page;
    QVariantMap expected;
    QStringList absent;
};

// The fixture with every occurrence of `from` replaced, in the encoding given.
inline std::function<std::optional<QByteArray>(QString)> changed(
    const QString &from, const QString &to, const char *encoding = "UTF-8")
{
    return [from, to, encoding](QString fixture) -> std::optional<QByteArray> {
        if (!from.isEmpty()) {
            EXPECT_TRUE(fixture.contains(from)) << from.toStdString();
            fixture.replace(from, to);
        }
        return encoded(fixture, encoding);
    };
}

inline std::function<std::optional<QByteArray>(QString)> asIs(const char *encoding = "UTF-8")
{
    return changed(QString(), QString(), encoding);
}

// A page that the fixture does not matter to.
inline std::function<std::optional<QByteArray>(QString)> fixed(std::optional<QByteArray> bytes)
{
    return [bytes = std::move(bytes)](const QString &) { return bytes; };
}

class ShopPageTest : public ShopFetchTest
{
protected:
    // Reads each case's page into a fresh fetcher of the codes (the book of the fixtures when
    // none are given) and compares what it stored.
    template <typename Fetcher>
    void runCases(const QString &fetchKey, const QString &fixture, const QList<PageCase> &cases,
        const QStringList &requested = {}, const QVariantMap &codes = {})
    {
        for (const PageCase &test : cases) {
            SCOPED_TRACE(test.what);
            Fetcher fetcher;
            if (codes.isEmpty())
                read(fetcher, fetchKey, test.page(page(fixture)), requested);
            else
                readCodes(fetcher, fetchKey, test.page(page(fixture)), codes, requested);
            expectStored(std::as_const(fetcher).dict(), test.expected, test.absent);
        }
    }

    // Reads one page straight into a fetcher of the codes, as read() does for an ISBN.
    static void readCodes(VLShopFetcher &fetcher, const QString &fetchKey, const std::optional<QByteArray> &bytes,
        const QVariantMap &codes, const QStringList &requested = {})
    {
        fetcher.setRequestedFetchKeys(requested.isEmpty() ? fetcher.fetchableKeys() : requested);
        fetcher.startFetching(codes);
        fetcher.cancelFetch();
        fetcher.readPage(fetchKey, bytes);
    }

    QString site(const QString &pathAndQuery) const { return server.baseUrl().toString() + pathAndQuery; }

    // Whether the fetcher queued the page after reading.
    static bool queued(const VLShopFetcher &fetcher, const QString &fetchKey)
    {
        return fetcher.fetchKeys().contains(fetchKey);
    }
};

} // namespace ShopTest
