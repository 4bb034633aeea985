/*
 * Fetches one comic issue as a chain of pages: the issue page first, then a cover. queueFirstPages
 * builds the issue address from the input number, and processData hands each page to
 * readComicPage, which gives issue text to the subclass's readIssuePage or stores a picture. The
 * cover helpers work through the fetch's dictionary: an address has to be stored there before
 * queueCoverPage can queue its page. An undecodable issue page ends the fetch, while a bad cover
 * only lets it go on to the next page.
 */
#include "fetch/shops/VLComicFetcher.h"

#include <algorithm>
#include <array>

#include "foundation/StringCategory.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

const QString VLComicFetcher::issuePage = QStringLiteral("main");
const QString VLComicFetcher::mediumCoverPage = VLAttributeKey::imageMedium;

namespace {

const std::array<QLatin1StringView, 12> monthNames = {QLatin1StringView("january"), QLatin1StringView("february"),
    QLatin1StringView("march"), QLatin1StringView("april"), QLatin1StringView("may"), QLatin1StringView("june"),
    QLatin1StringView("july"), QLatin1StringView("august"), QLatin1StringView("september"),
    QLatin1StringView("october"), QLatin1StringView("november"), QLatin1StringView("december")};

const QString bitFlagSuffix = QStringLiteral("BitFlag");

// Just the ASCII digits 0 to 9 count, so a sign, a letter, a digit of another script or an empty
// text is refused.
bool isDecimalNumber(const QString &code)
{
    return !code.isEmpty() && std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

VLComicFetcher::VLComicFetcher(const Database &database, QObject *parent)
    : VLShopFetcher(database.identity, parent)
    , m_database(database)
{
}

QVariantMap VLComicFetcher::fetchKeyIdentifierDictionary() const
{
    return {
        {VLAttributeKey::gcdn, VLAttributeKey::originalGcdn}, {VLAttributeKey::cbdbn, VLAttributeKey::originalCbdbn}};
}

// No month name begins with another, so the first match is the only one. "march 2004" matches at
// index 2 and gives 3 with a name length of 5; with `whole` set the same text gives 0. On no match
// `nameLength` is left as it was, so look at the result first.
int VLComicFetcher::monthOfText(const QString &text, bool whole, qsizetype *nameLength)
{
    for (std::size_t index = 0; index < monthNames.size(); ++index) {
        const QLatin1StringView name = monthNames.at(index);
        if (whole ? text == name : text.startsWith(name)) {
            if (nameLength)
                *nameLength = name.size();
            return int(index) + 1;
        }
    }
    return 0;
}

// --- One fetch ---------------------------------------------------------------------------------------

void VLComicFetcher::queueFirstPages()
{
    const QString given = dict().value(m_database.codeKey).toString();
    const QString code = noSpaces(given);
    if (code.isEmpty())
        return;
    // The number goes into the address; anything but digits would change what the address asks.
    if (!isDecimalNumber(code)) {
        // The message quotes the number as it was given, spaces included, and no page is queued.
        recordFailure(QStringLiteral("the issue number \"%1\" is no number").arg(given));
        return;
    }
    queuePage(issuePage, codeUrl(identity().site, m_database.issuePath, code));
}

void VLComicFetcher::processData()
{
    // False can come only from the issue page. The return after bail keeps a fetch that has given
    // up from advancing to another page.
    if (!readComicPage(currentFetchKey(), data())) {
        bail(QStringLiteral("the issue page is neither UTF-8 nor ASCII"));
        return;
    }
    advanceToNextFetchKey();
}

void VLComicFetcher::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    // The result is dropped on this path; processData is where false ends the fetch.
    readComicPage(fetchKey, bytes);
}

bool VLComicFetcher::readComicPage(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    using namespace VLAttributeKey;
    if (fetchKey == issuePage) {
        // A failed download reads as an empty page, on which nothing is found.
        const std::optional<QString> text = bytes ? stringFromWebData(bytes) : std::optional<QString>(QString());
        if (!text)
            return false;
        // The text may be empty after a failed download, so every implementation has to cope with
        // finding nothing.
        readIssuePage(*text);
        return true;
    }
    // An unknown key, a failed download or bytes that are no picture still count as read, so a
    // medium cover already queued gets its turn after a bad large one.
    if ((fetchKey != coverPage && fetchKey != mediumCoverPage) || !bytes || !isValidImage(*bytes))
        return true;
    // The page's key is also the key its picture is stored under.
    dict().insert(fetchKey, *bytes);
    // A cover is fetched in one size only: the largest that is a picture.
    if (fetchKey == coverPage)
        unqueuePage(mediumCoverPage);
    unqueuePage(imageSmall);
    return true;
}

QNetworkRequest VLComicFetcher::urlRequestWithURL(const QUrl &url) const
{
    QNetworkRequest request = VLShopFetcher::urlRequestWithURL(url);
    // The Referer is looked up by the current fetch key, so it applies to the one page being
    // requested.
    const QVariant referer = fetchDict().value(currentFetchKey() + refererSuffix);
    if (referer.isValid())
        request.setRawHeader("Referer", referer.toString().toUtf8());
    return request;
}

// --- Covers --------------------------------------------------------------------------------------------

bool VLComicFetcher::isRequestingImages() const
{
    using namespace VLAttributeKey;
    return isRequested(imageLarge) || isRequested(imageMedium) || isRequested(imageUrlLarge)
        || isRequested(imageUrlMedium);
}

std::optional<QUrl> VLComicFetcher::coverAddress(const QString &address) const
{
    QUrl url(address);
    if (!isWebAddress(url))
        return std::nullopt;
    const QString &coverSite = identity().imageSite;
    // Only scheme, host and port are replaced; the path and query stay as the page gave them. An
    // address on another host is returned unchanged.
    if (VLSiteHosts::isHostOfSite(url.host(), coverSite)) {
        const QUrl base = VLSiteHosts::baseUrl(coverSite);
        url.setScheme(base.scheme());
        url.setHost(base.host());
        url.setPort(base.port());
    }
    return url;
}

void VLComicFetcher::queueCoverPage(const QString &imageKey, const QString &addressKey)
{
    const QVariant address = dict().value(addressKey);
    if (isRequested(imageKey) && address.isValid())
        queuePage(imageKey, QUrl(address.toString()));
}

void VLComicFetcher::storeCoverDate(const QDateTime &date, int precision, bool requestedOnly)
{
    // An invalid date writes neither key, so no precision is stored without its date.
    if (!date.isValid())
        return;
    for (const QString &key : {VLAttributeKey::datePublished, VLAttributeKey::originalDatePublished}) {
        if (requestedOnly && !isRequested(key))
            continue;
        dict().insert(key, date);
        dict().insert(key + bitFlagSuffix, precision);
    }
}
