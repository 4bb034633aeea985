/*
 * Reads a book from a single product page addressed by its EAN. readPageOfKey decodes the page,
 * drops the copy meant for browsers without scripts, turns away error pages and then reads the
 * fields by markers; publicationDate turns the written date into a date with a precision. The
 * cover address is built from the EAN and not taken from the page, so it doesn't depend on the
 * fields that were found.
 */
#include "fetch/shops/VLFetcherBooksChapters_CA.h"

#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

const QString VLFetcherBooksChapters_CA::mainPage = QStringLiteral("main");

namespace {

const QString imageSite = QStringLiteral("ChaptersImages");

// The position in this list gives the month number. The names must stay in lower case, because
// publicationDate lowers its text before comparing.
const QStringList &monthNames()
{
    static const QStringList names = {QStringLiteral("january"), QStringLiteral("february"), QStringLiteral("march"),
        QStringLiteral("april"), QStringLiteral("may"), QStringLiteral("june"), QStringLiteral("july"),
        QStringLiteral("august"), QStringLiteral("september"), QStringLiteral("october"), QStringLiteral("november"),
        QStringLiteral("december")};
    return names;
}

} // namespace

VLFetcherBooksChapters_CA::VLFetcherBooksChapters_CA(QObject *parent)
    : VLShopFetcher(shop(), parent)
{
}

const VLShopFetcher::Identity &VLFetcherBooksChapters_CA::shop()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherBooksChapters_CA"), QStringLiteral("ShopChaptersCA"),
        QStringLiteral("Chapters"), imageSite, QStringLiteral("CA"), QStringLiteral("Chapters (CA)"),
        {title, authors, publisher, datePublished, datePublishedBitFlag, format, price, productDescription, pages,
            imageUrl, imageUrlLarge, image, imageLarge}};
    return identity;
}

void VLFetcherBooksChapters_CA::queueFirstPages()
{
    if (const std::optional<QString> ean = eanForm())
        queuePage(
            mainPage, codeUrl(identity().site, QStringLiteral("/books/x/%1-item.html?ikwid=%1&ikwsec=Books"), *ean));
}

std::optional<VLFetcher::PartialDate> VLFetcherBooksChapters_CA::publicationDate(const QString &dateText)
{
    const QString text = stringByTrimmingWhitespace(dateText);
    // The year is taken from the last four characters, so a shorter text can't hold one.
    if (text.size() < 4)
        return std::nullopt;
    const qlonglong year = integerValue(text.right(4));
    const QString monthAndDay = text.left(text.size() - 4).toLower();
    // These defaults are the middle of the year, with precision 2 for a date of which only the
    // year is known. "2005" thus becomes 15 June 2005.
    qint64 month = 6;
    qint64 day = 15;
    int precision = 2;
    // The month has to open the text. "March 15, 2005" leaves "march 15, " and gives month 3, day
    // 15 and precision 0; "March 2005" gives month 3 and precision 1, with the 15th as the day. A
    // text that opens with anything else keeps the defaults.
    for (qsizetype index = 0; index < monthNames().size(); ++index) {
        const QString &name = monthNames().at(index);
        if (!monthAndDay.startsWith(name))
            continue;
        month = index + 1;
        precision = 1;
        const QString dayDigits = digitsOnly(monthAndDay.mid(name.size()));
        const double dayValue = dayDigits.isEmpty() ? 0 : digitsValue(dayDigits);
        // A missing day reads as 0 and fails this test, as does one above 31, so the 15th and
        // precision 1 stay.
        if (dayValue >= 1 && dayValue <= 31) {
            day = qint64(dayValue);
            precision = 0;
        }
        break;
    }
    const QDateTime date = dateWithYear(gregorianCalendar(), year, month, day, 12, 0, 0);
    if (!date.isValid())
        return std::nullopt;
    return PartialDate {date, precision};
}

void VLFetcherBooksChapters_CA::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    using namespace VLAttributeKey;
    if (fetchKey != mainPage)
        return;
    // A failed page reads as an empty one: the cover is made from the code all the same.
    QString text
        = decoded(bytes, {QByteArrayLiteral("windows-1252"), QByteArrayLiteral("UTF-8"), QByteArrayLiteral("US-ASCII")})
              .value_or(QString());
    // The page repeats some fields for browsers without scripts; the copy outside is the one read.
    const VLRange noscript = rangeFromString(text, QStringLiteral("<noscript"), QStringLiteral("</noscript>"));
    // The copy has to go before the first field is read, or a marker inside it could be found
    // first.
    if (noscript.location != VLNotFound)
        text.remove(noscript.location, noscript.length);
    // An error page ends the reading before the cover is queued, unlike a failed page, which goes
    // on as empty text.
    if (text.contains(QLatin1String("<h1>Sitemap</h1>"))
        || text.contains(QLatin1String("<meta name=\"description\" content=\"Error\">")))
        return;

    updateStringForKey(title, text, QStringLiteral("ProductTitle: \""), QStringLiteral("\""));
    updateStringForKey(publisher, text, QStringLiteral("Publisher:"), QStringLiteral("</p>"));
    if (isRequested(authors)) {
        std::optional<QString> names
            = textBetween(text, QStringLiteral("class=\"major-contributor\">"), QStringLiteral("</p>"));
        // "by Jane Doe, John Roe" loses its first three characters and is then split into "Jane
        // Doe" and "John Roe".
        if (names && names->startsWith(QLatin1String("by ")))
            names = names->mid(3);
        storeSplit(authors, names, QStringLiteral(", "));
    }
    updatePriceForKey(price, text, QStringLiteral("onlinePricing"), QStringLiteral("/span>"), QStringLiteral("$"),
        QStringLiteral("<"), 100.0);
    if (isRequested(datePublished)) {
        if (const std::optional<QString> dateText
            = textBetween(text, QStringLiteral("Published:"), QStringLiteral("</p>"))) {
            // A text that gives no valid date leaves the field alone.
            if (const std::optional<PartialDate> date = publicationDate(*dateText))
                storeDate(datePublished, date->date, date->precision);
        }
    }
    updateStringForKey(format, text, QStringLiteral("Format:"), QStringLiteral("</p>"));
    updateStringForKey(productDescription, text, QStringLiteral("<meta property=\"og:description\" content=\""),
        QStringLiteral("\" />"));
    // The shop's own blurb stands there when the book has no description.
    const QString description = dict().value(productDescription).toString();
    // The check works on what the call above left in dict(), so it has to follow it. A missing
    // description reads as an empty text and matches neither word.
    if (description.contains(QLatin1String("Indigo")) || description.contains(QLatin1String("Chapters")))
        dict().remove(productDescription);
    updateIntegerForKey(pages, text, QStringLiteral("Dimensions:"), QStringLiteral(" Pages"));

    if (isRequested(imageUrlLarge)) {
        if (const std::optional<QString> ean = eanForm())
            setCoverAddress(codeUrl(imageSite, QStringLiteral("/books/%1.jpg?lang=en&width=400&quality=100"), *ean));
    }
    // The cover address has to be set before this call.
    queueCover();
}
