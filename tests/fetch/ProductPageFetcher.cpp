/*
 * Turns an ASIN or a UPC into a chain of page fetches: the start queues the first page, and
 * processData() then handles each page by its key and moves the chain on. An ASIN wins when both
 * codes are given.
 */
#include "ProductPageFetcher.h"

#include "foundation/VLSiteHosts.h"

ProductPageFetcher::ProductPageFetcher(QString site, QString locale)
    : m_site(std::move(site))
    , m_locale(std::move(locale))
{
}

QStringList ProductPageFetcher::fetchableKeys() const
{
    return {QStringLiteral("title"), QStringLiteral("asin"), QStringLiteral("image"), QStringLiteral("format")};
}

void ProductPageFetcher::startFetchingWithDictionary(const QVariantMap &input)
{
    const QString asin = input.value(QStringLiteral("originalAsin")).toString();
    if (!asin.isEmpty()) {
        fetchKeys().append(QStringLiteral("main"));
        fetchDict().insert(QStringLiteral("main"), VLSiteHosts::url(site(), QStringLiteral("/gp/product/") + asin));
        setCurrentFetchKey(QStringLiteral("main"));
    } else if (!input.value(QStringLiteral("originalUpc")).toString().isEmpty()) {
        setupUPCSearch();
    } else {
        bail(QStringLiteral("no code"));
        return;
    }
    fetchURLWithCurrentKey();
}

void ProductPageFetcher::processData()
{
    const QString page = currentFetchKey();
    if (page == QLatin1String("pre")) {
        // A false result leaves the key where it is, so this method does not move the chain on in
        // that case.
        if (handleUPCSearch())
            advanceToNextFetchKey();
        return;
    }
    if (page == QLatin1String("main")) {
        const std::optional<QString> text = stringFromWebData(data());
        if (!text) {
            bail(QStringLiteral("no product page"));
            return;
        }
        scraped = dictionaryForString(text, locale(), fetchDict().value(page).toUrl());
        // The title reaches the result only if it was requested, while `scraped` keeps the whole
        // reading either way.
        if (requestedFetchKeys().contains(QStringLiteral("title")) && scraped.contains(QStringLiteral("title")))
            dict().insert(QStringLiteral("title"), scraped.value(QStringLiteral("title")));
        processImagesFromMainSourceString(text);
    } else if (page == QLatin1String("imageLarge") && data() && isValidImage(*data())) {
        dict().insert(QStringLiteral("imageLarge"), *data());
    }
    // A missing or invalid cover also gets here: it is left out of the result, and the fetch still
    // goes on.
    advanceToNextFetchKey();
}
