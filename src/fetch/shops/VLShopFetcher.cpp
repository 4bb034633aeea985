/*
 * Runs a shop's fetch as a queue of named pages held in fetchKeys() and fetchDict(). The subclass
 * queues its first pages; a download then goes through readPage(), which handles the cover itself
 * and hands other pages to readPageOfKey(), before the fetch moves to the next key. Reading may
 * queue more pages, so it has to come before that move. Findings gather in dict(), which also
 * holds the input codes, and the store functions skip values whose key was not requested.
 * queuePage() takes web addresses only, and links from a page are resolved first and then checked
 * by host.
 */
#include "fetch/shops/VLShopFetcher.h"

#include <QRegularExpression>

#include "foundation/CalendarCategory.h"
#include "foundation/DataCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLCodeFormatter.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"
#include "platform/VLLocalizedString.h"

using namespace VLCategory;

// The cover's page goes by the same key as the picture it brings, so a subclass must not use that
// key for a page of another kind: readPage() would take it for a picture.
const QString VLShopFetcher::coverPage = VLAttributeKey::imageLarge;

namespace {

const QString bitFlagSuffix = QStringLiteral("BitFlag");

bool isWindows1252(const QByteArray &encoding)
{
    return encoding.compare("windows-1252", Qt::CaseInsensitive) == 0
        || encoding.compare("cp1252", Qt::CaseInsensitive) == 0;
}

} // namespace

VLShopFetcher::VLShopFetcher(const Identity &identity, QObject *parent)
    : VLFetcher(parent)
    , m_identity(identity)
{
}

QString VLShopFetcher::name() const
{
    return VLLocalizedString(m_identity.englishName);
}

// Suits shops that look books up; a fetcher that goes by UPC can return upcIdentifierDictionary()
// from its own override.
QVariantMap VLShopFetcher::fetchKeyIdentifierDictionary() const
{
    return {{VLAttributeKey::isbn, VLAttributeKey::originalIsbn}, {VLAttributeKey::lccn, VLAttributeKey::originalLccn}};
}

// --- The code --------------------------------------------------------------------------------------

std::optional<QString> VLShopFetcher::isbn10Form() const
{
    static const QRegularExpression shape(QStringLiteral("^[0-9]{9}[0-9X]$"));
    const std::optional<QString> isbn = processedISBN();
    if (!isbn)
        return std::nullopt;
    // The formatter leaves a lower-case "x" as it is where it takes the ISBN for an ASIN.
    const QString form = VLCodeFormatter::isbnFromFormattedISBN(*isbn).toUpper();
    // The shape settles the form only: "080442957x" passes once upper-cased, while a letter
    // elsewhere, as in an ASIN, or a wrong length gives nothing.
    return shape.match(form).hasMatch() ? std::optional<QString>(form) : std::nullopt;
}

// A 978 or 979 code that fails its check ends with nothing and is not tried again as an ISBN-10. A
// ten-character input goes through isbn10Form(): "080442957X" becomes "9780804429573".
std::optional<QString> VLShopFetcher::eanForm() const
{
    static const QRegularExpression bookland(QStringLiteral("^97[89][0-9]{10}$"));
    const std::optional<QString> isbn = processedISBN();
    if (!isbn)
        return std::nullopt;
    // A 979 code names another book than "978" and its first nine digits would.
    if (bookland.match(*isbn).hasMatch())
        return VLCodeFormatter::isValidEAN(*isbn) ? isbn : std::nullopt;
    const std::optional<QString> isbn10 = isbn10Form();
    if (!isbn10)
        return std::nullopt;
    const QString ean = VLCodeFormatter::eanFromISBN(*isbn10);
    return ean.isEmpty() ? std::nullopt : std::optional<QString>(ean);
}

std::optional<QString> VLShopFetcher::upcForm() const
{
    // A missing UPC reads as an empty string, so it ends as nothing just like a blank one.
    const QString upc = stringByTrimmingWhitespace(noSpaces(dict().value(VLAttributeKey::originalUpc).toString()));
    return upc.isEmpty() ? std::nullopt : std::optional<QString>(upc);
}

QVariantMap VLShopFetcher::upcIdentifierDictionary()
{
    return {{VLAttributeKey::upc, VLAttributeKey::originalUpc}};
}

// --- One fetch ---------------------------------------------------------------------------------------

void VLShopFetcher::startFetchingWithDictionary(const QVariantMap &)
{
    queueFirstPages();
    // An empty key stands for an empty queue; the call below is still made, so that the fetch can
    // end and hand back the input.
    setCurrentFetchKey(fetchKeys().isEmpty() ? QString() : fetchKeys().constFirst());
    fetchURLWithCurrentKey();
}

void VLShopFetcher::processData()
{
    // A failed page reads as an empty one; the fetch always moves on and ends with what it found.
    readPage(currentFetchKey(), data());
    advanceToNextFetchKey();
}

void VLShopFetcher::readPage(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    if (fetchKey == coverPage) {
        // Data that is no image leaves the address in place, so the result can still name a cover
        // whose picture it does not hold.
        if (!bytes || !isRequested(VLAttributeKey::imageLarge) || !isValidImage(*bytes))
            return;
        if (isPlaceholderCover(*bytes))
            dict().remove(VLAttributeKey::imageUrlLarge);
        else
            dict().insert(VLAttributeKey::imageLarge, *bytes);
        return;
    }
    readPageOfKey(fetchKey, bytes);
}

std::optional<QString> VLShopFetcher::decoded(
    const std::optional<QByteArray> &bytes, const QList<QByteArray> &encodings)
{
    if (!bytes)
        return std::nullopt;
    // Encodings are tried one at a time, in the order given, so that Windows-1252 can be passed
    // over for a page while later ones still get their turn.
    for (const QByteArray &encoding : encodings) {
        if (isWindows1252(encoding) && holdsUndefinedWindows1252Byte(*bytes))
            continue;
        if (std::optional<QString> text = stringFromWebData(bytes, {encoding}))
            return text;
    }
    return std::nullopt;
}

// --- Pages and addresses -------------------------------------------------------------------------------

QUrl VLShopFetcher::codeUrl(const QString &site, const QString &pathFormat, const QString &code) const
{
    QString pathAndQuery = pathFormat;
    // The code is encoded before it goes in, so a "/" or "&" in it stays part of the code: "12/3"
    // becomes "12%2F3".
    pathAndQuery.replace(QLatin1String("%1"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
    return VLSiteHosts::url(site, pathAndQuery);
}

bool VLShopFetcher::queuePage(const QString &fetchKey, const QUrl &url)
{
    if (!isWebAddress(url))
        return false;
    // A key queued again keeps its place in the order and takes the new address.
    if (!fetchKeys().contains(fetchKey))
        fetchKeys().append(fetchKey);
    fetchDict().insert(fetchKey, url);
    return true;
}

void VLShopFetcher::unqueuePage(const QString &fetchKey)
{
    fetchKeys().removeAll(fetchKey);
    fetchDict().remove(fetchKey);
}

std::optional<QUrl> VLShopFetcher::resolvedLink(const QString &link) const
{
    // Links stand in attributes, where "&" is written as a reference.
    const QString address = stringByTrimmingWhitespace(link).replace(QLatin1String("&amp;"), QLatin1String("&"));
    // An empty link would resolve to the base address itself and pass as a web address.
    if (address.isEmpty())
        return std::nullopt;
    // A relative link takes the shop's host while an absolute one keeps its own, which is why
    // siteLink() and coverLink() test the host of the result.
    const QUrl url = VLSiteHosts::baseUrl(m_identity.site).resolved(QUrl(address));
    return isWebAddress(url) ? std::optional<QUrl>(url) : std::nullopt;
}

std::optional<QUrl> VLShopFetcher::siteLink(const QString &link) const
{
    const std::optional<QUrl> url = resolvedLink(link);
    if (!url || !VLSiteHosts::isHostOfSite(url->host(), m_identity.site))
        return std::nullopt;
    return url;
}

std::optional<QUrl> VLShopFetcher::coverLink(const QString &link) const
{
    const std::optional<QUrl> url = resolvedLink(link);
    if (!url)
        return std::nullopt;
    const bool onShop = VLSiteHosts::isHostOfSite(url->host(), m_identity.site)
        || (!m_identity.imageSite.isEmpty() && VLSiteHosts::isHostOfSite(url->host(), m_identity.imageSite));
    return onShop ? url : std::nullopt;
}

void VLShopFetcher::setCoverAddress(const QUrl &url)
{
    if (isWebAddress(url))
        store(VLAttributeKey::imageUrlLarge, url.toString());
}

void VLShopFetcher::queueCover()
{
    if (!isRequested(VLAttributeKey::imageLarge))
        return;
    // The address is read back from dict(), so it must be written before this call. The page is
    // appended, so it comes last only if no other new page is queued afterwards.
    const QVariant address = dict().value(VLAttributeKey::imageUrlLarge);
    if (address.isValid())
        queuePage(coverPage, QUrl(address.toString()));
}

// --- Reading ---------------------------------------------------------------------------------------------

std::optional<QString> VLShopFetcher::between(const QString &text, const QString &start, const QString &end)
{
    const VLRange range = rangeBetweenString(text, start, end);
    if (range.location == VLNotFound)
        return std::nullopt;
    return text.mid(range.location, range.length);
}

std::optional<QString> VLShopFetcher::block(const QString &text, const QString &start, const QString &end)
{
    const VLRange range = rangeFromString(text, start, end);
    if (range.location == VLNotFound)
        return std::nullopt;
    return text.mid(range.location, range.length);
}

void VLShopFetcher::store(const QString &key, const QVariant &value)
{
    if (isRequested(key))
        dict().insert(key, value);
}

void VLShopFetcher::storeSplit(const QString &key, const std::optional<QString> &text, const QString &separator)
{
    if (!text || !isRequested(key))
        return;
    QStringList names;
    // Empty pieces are kept: "A,,B" split at "," gives three names, and an empty text gives one
    // empty name.
    for (const QString &piece : text->split(separator))
        names.append(stringByTrimmingWhitespace(piece));
    dict().insert(key, names);
}

void VLShopFetcher::storeCast(const QStringList &names)
{
    // Nothing is written for an empty list, so a cast already in dict() stays.
    if (names.isEmpty())
        return;
    QVariantList cast;
    for (const QString &actor : names)
        cast.append(QVariantMap {{VLAttributeKey::name, actor}});
    store(VLAttributeKey::actorRoles, cast);
}

void VLShopFetcher::storeDate(const QString &key, const QDateTime &date, int precision)
{
    if (!isRequested(key) || !date.isValid())
        return;
    dict().insert(key, date);
    // The precision goes in without a test of its own key, so a request for the date brings both
    // or neither.
    dict().insert(key + bitFlagSuffix, precision);
}

void VLShopFetcher::storeYearOfText(const QString &key, const std::optional<QString> &text)
{
    if (!text)
        return;
    const qlonglong year = integerValue(*text);
    if (year >= 1 && year <= 9999)
        storeDate(key, dateInMiddleOfYear(gregorianCalendar(), year), 2);
}
