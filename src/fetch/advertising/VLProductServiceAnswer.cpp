/*
 * Decides whether a lookup's answer is usable and handles the cover pages that follow from it. A
 * fetcher first passes its raw bytes through the gate, then has its covers queued from the text,
 * and later, when one of those pages is current, has the picture read. Nothing is kept here
 * between the calls: the queue, the addresses and the results live in the fetcher. One table of
 * sizes drives all the cover steps, and its order decides which size is tried first and which are
 * dropped.
 */
#include "fetch/advertising/VLProductServiceAnswer.h"

#include <QList>
#include <QUrl>

#include "fetch/VLFetcher.h"
#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

namespace {

struct ImageSize
{
    QString page; // also the result key of the picture
    QString urlKey;
    QString element;
};

// Largest first: the order in which the pages are tried.
const QList<ImageSize> &imageSizes()
{
    static const QList<ImageSize> sizes {
        {VLAttributeKey::imageLarge, VLAttributeKey::imageUrlLarge, QStringLiteral("LargeImage")},
        {VLAttributeKey::imageMedium, VLAttributeKey::imageUrlMedium, QStringLiteral("MediumImage")},
        {VLAttributeKey::imageSmall, VLAttributeKey::imageUrlSmall, QStringLiteral("SmallImage")},
    };
    return sizes;
}

bool contains(const QString &text, const QString &start, const QString &end)
{
    return VLCategory::rangeBetweenString(text, start, end).location != VLNotFound;
}

} // namespace

VLProductServiceAnswer::Gate VLProductServiceAnswer::open(const std::optional<QByteArray> &data)
{
    if (!data)
        return {std::nullopt, QStringLiteral("the service did not answer")};
    std::optional<QString> text = VLFetcher::stringFromWebData(data);
    if (!text)
        return {std::nullopt, QStringLiteral("the answer is not text")};
    // Checked before the items, so an answer that carries an error is refused even if it also
    // names an item.
    if (text->contains(QLatin1String("<ErrorMsg>")) || text->contains(QLatin1String("<Errors>")))
        return {std::nullopt, QStringLiteral("the service answered with an error")};
    // An answer without an item is a lookup that found nothing, not an empty result.
    const VLRange items = VLCategory::rangeBetweenString(*text, QStringLiteral("<Items>"), QStringLiteral("</Items>"));
    // The item must lie inside the Items section; an Item tag elsewhere in the text does not
    // count.
    if (items.location == VLNotFound
        || !contains(text->mid(items.location, items.length), QStringLiteral("<Item>"), QStringLiteral("</Item>")))
        return {std::nullopt, QStringLiteral("the answer names no item")};
    return {std::move(text), {}};
}

void VLProductServiceAnswer::queueImagePages(VLFetcher &fetcher, const QString &text)
{
    const QString urlStart = QStringLiteral("<URL>");
    const QString urlEnd = QStringLiteral("</URL>");
    for (const ImageSize &size : imageSizes()) {
        // The addresses of all three sizes are read before any page is queued, whether or not the
        // picture itself was requested.
        fetcher.updateStringForKey(size.urlKey, text, u'<' + size.element + u'>',
            QStringLiteral("</") + size.element + u'>', urlStart, urlEnd);
    }
    for (const ImageSize &size : imageSizes()) {
        if (!fetcher.requestedFetchKeys().contains(size.page))
            continue;
        // The address is taken back from dict(), so a size that has none stored there is skipped
        // and the next one considered.
        const QVariant address = fetcher.dict().value(size.urlKey);
        if (!address.isValid())
            continue;
        const QUrl url(address.toString(), QUrl::StrictMode);
        // A relative address such as "/a.jpg" parses as a valid URL but has no host to fetch from,
        // hence the second test.
        if (!url.isValid() || url.host().isEmpty())
            continue;
        // The key gives the page its place in the queue and the same key finds its address, so the
        // two entries must be made together.
        fetcher.fetchKeys().append(size.page);
        fetcher.fetchDict().insert(size.page, url);
    }
}

bool VLProductServiceAnswer::isImagePage(const QString &fetchKey)
{
    return std::any_of(
        imageSizes().cbegin(), imageSizes().cend(), [&](const ImageSize &size) { return size.page == fetchKey; });
}

void VLProductServiceAnswer::readImagePage(VLFetcher &fetcher)
{
    const std::optional<QByteArray> &data = fetcher.data();
    // Leaving here keeps the queue as it is, so the smaller sizes are still tried after a failed
    // page.
    if (!data || !VLFetcher::isValidImage(*data))
        return;
    const QString page = fetcher.currentFetchKey();
    fetcher.dict().insert(page, *data);
    // Only sizes after the current page go, so the page stays where it was in the queue and the
    // move to the next page is not thrown off.
    bool smaller = false;
    for (const ImageSize &size : imageSizes()) {
        if (smaller)
            fetcher.fetchKeys().removeAll(size.page);
        // Set after the removal above, so the current page itself stays. With the medium page
        // current, large and medium are passed over and only small is removed.
        smaller = smaller || size.page == page;
    }
}
