/*
 * Fetches a search page for a code and offers the steps that read a product from its text.
 * queueFirstPages() queues the page; readPageOfKey() decodes it, hands the text to readProduct()
 * and then queues the cover. The title, price, date, media and cover readers are not called by
 * readPageOfKey() itself: each searches the whole text on its own and stores its value in the
 * fetcher's results. A cover address has to be set before readProduct() returns, because
 * queueCover() follows at once.
 */
#include "fetch/shops/VLBolNLFetcher.h"

#include <QDate>

#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

const QString VLBolNLFetcher::searchPage = QStringLiteral("searchPageFinal");

namespace {

constexpr qint64 lastYear = 9999;

// The value of the text's decimal digits; nothing when it holds none.
std::optional<double> digitsNumber(const QString &text)
{
    const QString digits = digitsOnly(text);
    if (digits.isEmpty())
        return std::nullopt;
    // All digits of the text form one number, whatever stands between them: "12,99" gives 1299.
    return VLFetcher::digitsValue(digits);
}

// The number of the first month whose name the lower-case text contains; 0 for none.
qint64 monthContained(const QString &text)
{
    const QString lower = text.toLower();
    const QStringList &names = VLBolNLFetcher::monthNames();
    for (qsizetype index = 0; index < names.size(); ++index) {
        if (lower.contains(names.at(index)))
            return index + 1;
    }
    return 0;
}

} // namespace

VLBolNLFetcher::VLBolNLFetcher(const Identity &identity, QObject *parent)
    : VLShopFetcher(identity, parent)
{
}

// The index plus one is the month's number, so the order is fixed. The names are lower case
// because monthContained() lowers only the text it searches.
const QStringList &VLBolNLFetcher::monthNames()
{
    static const QStringList names = {QStringLiteral("januari"), QStringLiteral("februari"), QStringLiteral("maart"),
        QStringLiteral("april"), QStringLiteral("mei"), QStringLiteral("juni"), QStringLiteral("juli"),
        QStringLiteral("augustus"), QStringLiteral("september"), QStringLiteral("oktober"), QStringLiteral("november"),
        QStringLiteral("december")};
    return names;
}

// The words are read from the end: year, then month, then day. "15 maart 2004" gives that day with
// precision 0, "maart 2004" gives 15 March with precision 1, and "2004" gives the middle of the
// year with precision 2. "31 februari 2004" falls back to 15 February with precision 1.
std::optional<VLFetcher::PartialDate> VLBolNLFetcher::releaseDate(const QString &text)
{
    const QStringList parts = text.split(u' ');
    if (parts.size() > 3)
        return std::nullopt;
    // split() returns at least one part even for an empty text, so there is a last word to read.
    const std::optional<double> year = digitsNumber(parts.constLast());
    // The bound is checked on the double, before the casts to integers below.
    if (!year || *year < 1 || *year > lastYear)
        return std::nullopt;
    // An unknown month name counts like a missing one, and a day in front of it is then ignored.
    const qint64 month = parts.size() >= 2 ? monthContained(parts.at(parts.size() - 2)) : 0;
    if (month == 0)
        return PartialDate {dateInMiddleOfYear(gregorianCalendar(), qint64(*year)), 2};
    const std::optional<double> day = parts.size() == 3 ? digitsNumber(parts.constFirst()) : std::nullopt;
    // A day the month does not have is no day, rather than one of the month after.
    if (!day || *day < 1 || *day > 31 || !QDate::isValid(int(*year), int(month), int(*day)))
        return PartialDate {dateAtMiddayWithYear(gregorianCalendar(), qint64(*year), month, 15), 1};
    return PartialDate {dateAtMiddayWithYear(gregorianCalendar(), qint64(*year), month, qint64(*day)), 0};
}

void VLBolNLFetcher::queueFirstPages()
{
    if (const std::optional<QString> code = searchCode())
        queuePage(searchPage, codeUrl(identity().site, searchPath(), *code));
}

void VLBolNLFetcher::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    if (fetchKey != searchPage)
        return;
    // A failed download reads as an empty page; bytes that are no text give no page at all.
    const std::optional<QString> text
        = decoded(bytes.value_or(QByteArray()), {QByteArrayLiteral("UTF-8"), QByteArrayLiteral("US-ASCII")});
    if (!text)
        return;
    // The order matters: readProduct() can set the cover's address, which queueCover() needs.
    readProduct(*text);
    queueCover();
}

void VLBolNLFetcher::readTitle(const QString &text)
{
    // The block keeps its markers, so flattenHTML() sees the heading's tags whole.
    const std::optional<QString> heading = block(text, QStringLiteral("<h1"), QStringLiteral("/h1>"));
    if (!heading)
        return;
    const QString title = stringByTrimmingWhitespace(flattenHTML(*heading));
    // A heading that shows just the site's own domain is not a product's title.
    if (containsNonWhitespace(title) && title != VLSiteHosts::domain(identity().site))
        store(VLAttributeKey::title, title);
}

void VLBolNLFetcher::readPrice(const QString &text)
{
    if (!isRequested(VLAttributeKey::price))
        return;
    const std::optional<QString> offer
        = between(text, QStringLiteral("class=\"offer_price\""), QStringLiteral("</strong>"));
    // The markup goes first so that digits inside tags do not join the price. The last two digits
    // are the cents: "12,99" becomes 1299 and is stored as 12.99.
    const std::optional<double> cents = offer ? digitsNumber(flattenHTML(*offer)) : std::nullopt;
    if (!cents)
        return;
    const double price = *cents / 100.0;
    // A price of 10000 or more is not stored.
    if (price >= 0 && price < 10000)
        store(VLAttributeKey::price, price);
}

void VLBolNLFetcher::readReleaseDate(const QString &text)
{
    using namespace VLAttributeKey;
    if (!isRequested(datePublished))
        return;
    const std::optional<QString> release = textBetween(text, QStringLiteral("Releasedatum"), QStringLiteral("</tr>"));
    if (const std::optional<PartialDate> date = release ? releaseDate(*release) : std::nullopt)
        storeDate(datePublished, date->date, date->precision);
}

// Splits the "Uitvoering" row at its commas: "2 disks, Import" gives "2 disks" and " Import", with
// the blank kept. The key is the one the caller wants to fill; when it is not requested, the text
// is not searched.
std::optional<QStringList> VLBolNLFetcher::editionParts(const QString &key, const QString &text) const
{
    if (!isRequested(key))
        return std::nullopt;
    const std::optional<QString> row = textBetween(text, QStringLiteral("Uitvoering"), QStringLiteral("</tr>"));
    if (!row)
        return std::nullopt;
    return row->split(u',');
}

// Returns the whole first part that contains the text, compared with regard to case.
std::optional<QString> VLBolNLFetcher::partHolding(const QStringList &parts, const QString &text)
{
    for (const QString &part : parts) {
        if (part.contains(text))
            return part;
    }
    return std::nullopt;
}

void VLBolNLFetcher::readNumberOfMedia(const QString &text)
{
    using namespace VLAttributeKey;
    if (!isRequested(numberOfMedia))
        return;
    const std::optional<QStringList> parts = editionParts(numberOfMedia, text);
    // From "2 disks, Import" the part "2 disks" is chosen and counts 2.
    const std::optional<QString> discs = parts ? partHolding(*parts, QStringLiteral("disk")) : std::nullopt;
    if (discs) {
        // "Blu-ray disk" names no number and counts none.
        const double count = digitsNumber(*discs).value_or(0);
        if (count < 100000)
            store(numberOfMedia, qlonglong(count));
    }
    // Goods without a stored count are taken as one medium; a number already under the key stays.
    if (!dict().contains(numberOfMedia))
        store(numberOfMedia, qlonglong(1));
}

void VLBolNLFetcher::readCoverAddress(const QString &text, const QString &path, bool enlarged)
{
    if (!isRequested(VLAttributeKey::imageUrlLarge))
        return;
    // The host is part of the search text, so only a picture on the image site under this path is
    // found. The block runs from there to the next ".jpg" and includes both ends, which makes it a
    // complete address.
    const QString prefix = QStringLiteral("http://") + VLSiteHosts::authority(identity().imageSite) + path;
    std::optional<QString> address = block(text, prefix, QStringLiteral(".jpg"));
    if (!address)
        return;
    // Every "regular" in the address is replaced, so the larger picture is asked for by name
    // alone, without testing that it exists.
    if (enlarged)
        address->replace(QLatin1String("regular"), QLatin1String("large"));
    if (const std::optional<QUrl> url = coverLink(*address))
        setCoverAddress(*url);
}
