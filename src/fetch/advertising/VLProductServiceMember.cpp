/*
 * Starts the web service's lookup for one country and answers for name, locale and class name from
 * the country row it refers to. VLProductServiceStart decides from dict() whether there is a
 * request, a failure or neither, and startByUpcOrAsin() turns that into a queued page, a bail() or
 * a fetch without a key.
 */
#include "fetch/advertising/VLProductServiceMember.h"

#include <QCoreApplication>

#include "fetch/advertising/VLProductServiceStart.h"
#include "fetch/productpages/VLFetcherAmazon.h"

const QString VLProductServiceMember::mainPage = QStringLiteral("main");

VLProductServiceMember::VLProductServiceMember(
    const QString &classPrefix, const VLProductServiceCountry &country, QObject *parent)
    : VLFetcher(parent)
    , m_classPrefix(classPrefix)
    , m_country(country)
{
}

QString VLProductServiceMember::type() const
{
    // The service's fetchers run in one chain with the shop's product-page fetchers.
    return VLFetcherAmazon::shopType();
}

QString VLProductServiceMember::name() const
{
    return QCoreApplication::translate("VLProductService", m_country.name);
}

QString VLProductServiceMember::locale() const
{
    return QLatin1String(m_country.locale);
}

QString VLProductServiceMember::className() const
{
    return m_classPrefix + QLatin1String(m_country.suffix);
}

void VLProductServiceMember::startByUpcOrAsin(const QString &searchIndex, const QString &responseGroup)
{
    const VLProductServiceStart start
        = VLProductServiceStart::byUpcOrAsin(dict(), m_country, searchIndex, responseGroup);
    if (!start.failure.isEmpty()) {
        bail(start.failure);
        return;
    }
    if (!start.url.isEmpty()) {
        fetchKeys().append(mainPage);
        fetchDict().insert(mainPage, start.url);
    }
    // Without a code in the input nothing was queued and the key is empty, but the fetch call is
    // still made, so both cases go on along one path.
    setCurrentFetchKey(start.url.isEmpty() ? QString() : mainPage);
    fetchURLWithCurrentKey();
}
