/*
 * Carries out the steps that product-page fetchers have in common, from the first address to the
 * stored values. A start puts the page's address into fetchDict() under mainPage, makes that key
 * current and begins the fetch. Once the bytes are there, productPageOrBail() checks and decodes
 * them, and scrapedPage() turns the text into a map. copyRequested(), storePrice() and
 * processNumberOfDiscs() then move values from that map into dict(), each only when its key was
 * requested.
 */
#include "fetch/productpages/VLProductPageFetcher.h"

#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"
#include "platform/VLLocalizedString.h"

VLProductPageFetcher::VLProductPageFetcher(const VLProductPageMember &member, QString family, QObject *parent)
    : m_member(member)
    , m_family(std::move(family))
{
    setParent(parent);
}

QString VLProductPageFetcher::name() const
{
    return VLLocalizedString(m_member.nameKey);
}

void VLProductPageFetcher::queueProductPage(const QString &code)
{
    fetchKeys().append(mainPage);
    fetchDict().insert(mainPage, m_member.productUrl(code));
    setCurrentFetchKey(mainPage);
}

void VLProductPageFetcher::startWithAsinOrUpc(const QVariantMap &input)
{
    // The ASIN goes first because it leads straight to the product page, while a UPC needs a
    // search before it.
    const std::optional<QString> asin
        = VLProductPageMember::checkedAsin(input.value(VLAttributeKey::originalAsin).toString());
    if (asin) {
        queueProductPage(*asin);
    } else if (VLProductPageMember::checkedUpc(input.value(VLAttributeKey::originalUpc).toString())) {
        setupUPCSearch();
    } else {
        // With neither code the current key is emptied, so the shared call below has no page to
        // fetch.
        setCurrentFetchKey(QString());
    }
    fetchURLWithCurrentKey();
}

std::optional<QString> VLProductPageFetcher::productPageOrBail()
{
    // A "not sold here" or robot-check page still carries a heading; its status tells it apart,
    // and the next site may well have the product.
    if (data() && httpStatus() >= 400) {
        bail(QStringLiteral("the product page was answered with HTTP %1").arg(httpStatus()));
        return std::nullopt;
    }
    const std::optional<QString> page = stringFromWebData(data(), m_member.encodings);
    if (!page) {
        // Without any bytes the reason stays empty; only bytes that fit none of the encodings are
        // reported as no text.
        bail(data() ? QStringLiteral("the product page is not text") : QString());
        return std::nullopt;
    }
    // The tag is left open in the search so that a heading with attributes counts too.
    if (!page->contains(QLatin1String("<h1"))) {
        bail(QStringLiteral("the product page has no heading"));
        return std::nullopt;
    }
    return page;
}

QVariantMap VLProductPageFetcher::scrapedPage(const QString &page)
{
    // The address is the one queueProductPage() stored under mainPage.
    return dictionaryForString(page, m_member.locale, fetchDict().value(mainPage).toUrl());
}

void VLProductPageFetcher::copyRequested(const QVariantMap &page, const QString &key)
{
    if (isRequestedKey(key) && page.contains(key))
        dict().insert(key, page.value(key));
}

void VLProductPageFetcher::storePrice(const QVariantMap &page)
{
    const QString price = VLAttributeKey::price;
    // A price that is already stored is kept.
    if (!isRequestedKey(price) || dict().contains(price))
        return;
    // The order is the preference: a page with only "priceUsedDecimal" and "priceNewDecimal" gives
    // the new price.
    for (const char *level : {"List", "New", "Used", "Collectible"}) {
        const QString key = QStringLiteral("price%1Decimal").arg(QLatin1String(level));
        if (page.contains(key)) {
            dict().insert(price, page.value(key));
            return;
        }
    }
}

void VLProductPageFetcher::processNumberOfDiscs(const QVariantMap &page)
{
    const QString discsKey = QStringLiteral("numberOfDiscs");
    if (isRequestedKey(VLAttributeKey::numberOfMedia) && page.contains(discsKey))
        dict().insert(VLAttributeKey::numberOfMedia, VLCategory::integerValue(page.value(discsKey).toString()));
}

void VLProductPageFetcher::storeCover()
{
    if (data() && isValidImage(*data()))
        dict().insert(imageLargePage, *data());
}

// Each result key is paired with the input key that startWithAsinOrUpc() reads.
QVariantMap VLProductPageFetcher::asinAndUpcIdentifiers()
{
    return {{VLAttributeKey::upc, VLAttributeKey::originalUpc}, {VLAttributeKey::asin, VLAttributeKey::originalAsin}};
}
