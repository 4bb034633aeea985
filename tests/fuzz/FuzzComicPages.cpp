#include "FuzzInput.h"
#include "fetch/shops/VLFetcherComicsComicBookDB_US.h"
#include "fetch/shops/VLFetcherComicsGCD_US.h"

#include <QDateTime>
#include <QUrl>
#include <QVariantList>
#include <cstdlib>
#include <memory>

namespace {

// Each database with the input key of its issue number.
struct Database
{
    std::unique_ptr<VLComicFetcher> (*make)();
    const char *codeKey;
};

template <typename Fetcher> std::unique_ptr<VLComicFetcher> make()
{
    return std::make_unique<Fetcher>();
}

const Database databases[] = {
    {make<VLFetcherComicsGCD_US>, "originalGcdn"},
    {make<VLFetcherComicsComicBookDB_US>, "originalCbdbn"},
};

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

void checkRange(const QVariantMap &dict, const char *key, double low, double high)
{
    const QVariant value = dict.value(QLatin1String(key));
    if (value.isValid() && !(value.toDouble() >= low && value.toDouble() < high))
        abort();
}

// Every date is valid and has its precision beside it.
void checkDate(const QVariantMap &dict, const QString &key)
{
    const QVariant flag = dict.value(key + QLatin1String("BitFlag"));
    if (dict.contains(key) != flag.isValid() || (flag.isValid() && (flag.toInt() < 0 || flag.toInt() > 2)))
        abort();
    if (dict.contains(key) && !dict.value(key).toDateTime().isValid())
        abort();
}

// Role lists are lists of {"name", "role"}.
void checkRoles(const QVariantMap &dict, const char *key)
{
    for (const QVariant &entry : dict.value(QLatin1String(key)).toList()) {
        const QVariantMap role = entry.toMap();
        if (role.size() != 2 || !role.contains(QStringLiteral("name")) || !role.contains(QStringLiteral("role")))
            abort();
    }
}

} // namespace

// The first byte picks the database; the rest is its issue page as the site sent it, read with
// every key requested.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const Database &database = databases[data[0] % std::size(databases)];
    const std::unique_ptr<VLComicFetcher> fetcher = database.make();
    fetcher->setRequestedFetchKeys(fetcher->fetchableKeys());
    fetcher->startFetching({{QLatin1String(database.codeKey), QStringLiteral("4711")}});
    fetcher->cancelFetch();
    fetcher->readComicPage(VLComicFetcher::issuePage, VLFuzz::bytes(data + 1, size - 1));

    const VLComicFetcher &read = *fetcher;
    const QVariantMap &dict = read.dict();
    checkRange(dict, "price", 0, 10000);
    checkRange(dict, "pages", 1, 100000);
    checkRange(dict, "issueNumber", 0, 100000);
    checkDate(dict, QStringLiteral("datePublished"));
    checkDate(dict, QStringLiteral("originalDatePublished"));
    checkRoles(dict, "artistRoleDicts");
    checkRoles(dict, "characterRoleDicts");
    // The keys that switch readings on never reach the result.
    if (dict.contains(QStringLiteral("artists")) || dict.contains(QStringLiteral("characters")))
        abort();
    // Every page the fetch would go on to is a web address.
    for (const QString &key : read.fetchKeys()) {
        if (!isWebAddress(read.fetchDict().value(key).toUrl()))
            abort();
    }
    for (const char *key : {"imageUrlLarge", "imageUrlMedium"}) {
        const QVariant cover = dict.value(QLatin1String(key));
        if (cover.isValid() && !isWebAddress(QUrl(cover.toString())))
            abort();
    }
    return 0;
}
