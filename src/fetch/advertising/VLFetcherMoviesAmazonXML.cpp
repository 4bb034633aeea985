/*
 * Looks up one movie and fills dict() from the service's answer, from cover pages and from a movie
 * database. processData() runs once per fetched page and picks its reader by the current fetch
 * key. The lookup's answer passes the gate first, then readAnswer() narrows it to the first item
 * and its attributes and hands these pieces to the field readers. Those readers also queue the
 * later pages, so the covers and the cast search happen only after the main page was read. What
 * differs between countries comes from the row the fetcher refers to.
 */
#include "fetch/advertising/VLFetcherMoviesAmazonXML.h"

#include "fetch/advertising/VLProductServiceAnswer.h"
#include "fetch/advertising/VLProductServiceItem.h"
#include "fetch/productpages/VLFetcherMoviesAmazon.h"
#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

const QString VLFetcherMoviesAmazonXML::classPrefix = QStringLiteral("VLFetcherMoviesAmazonXML");

namespace {

const QString priceKey = VLAttributeKey::price;
const QString originalDateKey = VLAttributeKey::originalDatePublished;
const QString amountStart = QStringLiteral("<Amount>");
const QString amountEnd = QStringLiteral("</Amount>");

// The text strictly between the first start tag and the first end tag after it; nothing when
// either is missing.
std::optional<QString> section(const QString &text, const QString &element)
{
    // The closing bracket is part of the tag sought, so "Item" does not match the start of an
    // ItemAttributes tag, and a start tag that carries attributes is not found.
    const VLRange range = rangeBetweenString(text, u'<' + element + u'>', QStringLiteral("</") + element + u'>');
    if (range.location == VLNotFound)
        return std::nullopt;
    return text.mid(range.location, range.length);
}

} // namespace

const QList<VLFetcherMoviesAmazonXML::Row> &VLFetcherMoviesAmazonXML::rows()
{
    // Built on the first call and kept until the program ends, which the fetchers need because
    // each holds a reference to its row.
    static const QList<Row> table = [] {
        const QString groups = QStringLiteral("ItemAttributes,Images,EditorialReview");
        // The suffix must be one that VLProductServiceCountry::all() lists: an unknown one gives a
        // null pointer, which the constructor and family() dereference.
        auto country = [](const char *suffix) { return VLProductServiceCountry::withSuffix(QLatin1String(suffix)); };
        // The two flags follow the response group. DE asks for the Offers group because its price
        // is read from there, so the added group and the first flag belong together.
        return QList<Row> {
            {country("US"), groups},
            {country("UK"), groups},
            {country("CA"), groups},
            {country("DE"), groups + QStringLiteral(",Offers"), true},
            {country("FR"), groups},
            {country("JP"), groups, false, true},
        };
    }();
    return table;
}

const VLFetcherFamily &VLFetcherMoviesAmazonXML::family()
{
    static const VLFetcherFamily table = VLFetcherFamily::ofMembers<VLFetcherMoviesAmazonXML>(classPrefix,
        VLFetcherMoviesAmazonXML::rows(), [](const Row &row) { return QLatin1String(row.country->suffix); });
    return table;
}

// The row is kept by reference, not copied, so it must outlive the fetcher. A row of rows() does;
// a temporary would not.
VLFetcherMoviesAmazonXML::VLFetcherMoviesAmazonXML(const Row &row, QObject *parent)
    : VLProductServiceMember(classPrefix, *row.country, parent)
    , m_row(row)
{
}

QStringList VLFetcherMoviesAmazonXML::fetchableKeys() const
{
    return VLFetcherMoviesAmazon::movieKeys();
}

QVariantMap VLFetcherMoviesAmazonXML::fetchKeyIdentifierDictionary() const
{
    return {{VLAttributeKey::upc, VLAttributeKey::originalUpc}, {VLAttributeKey::asin, VLAttributeKey::originalAsin}};
}

void VLFetcherMoviesAmazonXML::startFetchingWithDictionary(const QVariantMap &)
{
    startByUpcOrAsin(QStringLiteral("Video"), m_row.responseGroup);
}

void VLFetcherMoviesAmazonXML::processData()
{
    const QString page = currentFetchKey();
    if (page == mainPage) {
        const VLProductServiceAnswer::Gate answer = VLProductServiceAnswer::open(data());
        QString failure = answer.failure;
        // readAnswer() runs only when the gate let a text through, so the reason given to bail()
        // comes from whichever of the two steps refused.
        if (!answer.text || !readAnswer(*answer.text, &failure)) {
            bail(failure);
            return;
        }
    } else if (VLProductServiceAnswer::isImagePage(page)) {
        VLProductServiceAnswer::readImagePage(*this);
    } else if (page == VLMovieCastLookup::searchPage || page == VLMovieCastLookup::creditsPage) {
        m_cast.readCurrentPage(*this);
    }
    // A cover page that held no picture comes here as well, which gives the next smaller size its
    // turn. Only a refused main page leaves without advancing.
    advanceToNextFetchKey();
}

bool VLFetcherMoviesAmazonXML::readAnswer(const QString &text, QString *failure)
{
    // Each step searches inside the piece found before it, so a tag elsewhere in the answer cannot
    // be taken for the item's. When one level is missing, the levels below stay empty and the
    // single check on the attributes catches them all.
    const std::optional<QString> items = section(text, QStringLiteral("Items"));
    const std::optional<QString> item = items ? section(*items, QStringLiteral("Item")) : std::nullopt;
    std::optional<QString> attributes = item ? section(*item, QStringLiteral("ItemAttributes")) : std::nullopt;
    if (!attributes) {
        if (failure)
            *failure = QStringLiteral("the answer names no item with attributes");
        return false;
    }
    // Done before any field is read, so the title, the directors, the actors and the title used
    // for the cast search all get the blank. The ASIN and the description come from the item
    // itself and keep their text.
    if (m_row.middleDotAsBlank)
        attributes->replace(QChar(0x30FB), QLatin1Char(' '));
    updateStringForKey(VLAttributeKey::asin, *item, QStringLiteral("<ASIN>"), QStringLiteral("</ASIN>"));
    readAttributes(*attributes);
    // A missing Offers section is passed on as empty text, so the movie is still read, just
    // without a price from there.
    if (m_row.priceFromOffers)
        readOfferPrice(section(*item, QStringLiteral("Offers")).value_or(QString()));
    readDescription(section(*item, QStringLiteral("EditorialReviews")).value_or(QString()));
    VLProductServiceAnswer::queueImagePages(*this, *item);
    readCast(*attributes);
    return true;
}

void VLFetcherMoviesAmazonXML::readAttributes(const QString &attributes)
{
    const auto text = [&](const QString &key, const char *element) {
        const QString name = QLatin1String(element);
        updateStringForKey(key, attributes, u'<' + name + u'>', QStringLiteral("</") + name + u'>');
    };
    text(VLAttributeKey::upc, "UPC");
    text(VLAttributeKey::title, "Title");
    text(VLAttributeKey::studio, "Studio");
    updateMultipleStringForKey(
        VLAttributeKey::directors, attributes, QStringLiteral("<Director>"), QStringLiteral("</Director>"), true);
    // Rows that take the price from the offers leave a list price among the attributes alone; for
    // them readOfferPrice() sets the field.
    if (!m_row.priceFromOffers) {
        // With a divisor of 100 an amount of 1999 becomes 19.99. The JP row has no divisor, so
        // there 1999 is the price itself.
        updatePriceForKey(priceKey, attributes, QStringLiteral("<ListPrice>"), QStringLiteral("</ListPrice>"),
            amountStart, amountEnd, m_row.country->priceDivisor);
    }
    updateDateForKey(
        VLAttributeKey::datePublished, attributes, QStringLiteral("<ReleaseDate>"), QStringLiteral("</ReleaseDate>"));
    updateDateForKey(originalDateKey, attributes, QStringLiteral("<TheatricalReleaseDate>"),
        QStringLiteral("</TheatricalReleaseDate>"));
    text(VLAttributeKey::format, "ProductGroup");
    text(VLAttributeKey::audienceRating, "AudienceRating");
    text(VLAttributeKey::aspectRatio, "AspectRatio");
    text(VLAttributeKey::regionCode, "RegionCode");
    updateIntegerForKey(VLAttributeKey::numberOfMedia, attributes, QStringLiteral("<NumberOfItems>"),
        QStringLiteral("</NumberOfItems>"));
    // The start tag stays open: its unit attribute falls into the text, whose digits alone count.
    updateIntegerForKey(
        VLAttributeKey::duration, attributes, QStringLiteral("<RunningTime"), QStringLiteral("</RunningTime>"));
}

void VLFetcherMoviesAmazonXML::readOfferPrice(const QString &offers)
{
    updatePriceForKey(priceKey, offers, QStringLiteral("<ListPrice>"), QStringLiteral("</ListPrice>"), amountStart,
        amountEnd, m_row.country->priceDivisor);
    // A list price found just above settles the matter. The listings are searched only when the
    // price was asked for and is still missing.
    if (!requestedFetchKeys().contains(priceKey) || dict().contains(priceKey))
        return;
    // The shop's own offer, not a reseller's.
    for (const QString &listing : piecesBetween(offers, VLRange {0, offers.size()}, QStringLiteral("<OfferListing>"),
             QStringLiteral("</OfferListing>"), false)) {
        // The first listing that has both the name and an amount wins. One that names the shop
        // without an amount is passed over, and the search goes on.
        if (listing.contains(QLatin1String("Amazon"))
            && rangeBetweenString(listing, amountStart, amountEnd).location != VLNotFound) {
            updatePriceForKey(priceKey, listing, amountStart, amountEnd, m_row.country->priceDivisor);
            return;
        }
    }
}

void VLFetcherMoviesAmazonXML::readDescription(const QString &reviews)
{
    const QString descriptionKey = VLAttributeKey::productDescription;
    // The insert below stores whatever it is given, so the request has to be checked here.
    if (!requestedFetchKeys().contains(descriptionKey))
        return;
    if (const std::optional<QString> description = VLProductServiceItem::description(reviews))
        dict().insert(descriptionKey, *description);
}

void VLFetcherMoviesAmazonXML::readCast(const QString &attributes)
{
    // Without a request for the cast, neither the actors are read nor the search queued, which
    // saves its pages.
    if (!requestedFetchKeys().contains(VLMovieCastLookup::castKey))
        return;
    QVariantList actors;
    for (const QString &name : piecesBetween(
             attributes, VLRange {0, attributes.size()}, QStringLiteral("<Actor>"), QStringLiteral("</Actor>"), true))
        actors.append(QVariantMap {{VLAttributeKey::name, name}});
    // With no actors the key stays absent rather than holding an empty list, and the search is
    // queued all the same.
    if (!actors.isEmpty())
        dict().insert(VLMovieCastLookup::castKey, actors);

    // The search reads the title and the year afresh, as the fields would store them, so that it
    // needs them whether or not the result is to hold them.
    const std::optional<QString> title = textBetween(attributes, QStringLiteral("<Title>"), QStringLiteral("</Title>"));
    // The title is the one thing the search cannot do without; the actors already stored remain.
    if (!title)
        return;
    // The year comes from the theatrical date alone: 1999-03-31 gives 1999. The ReleaseDate is no
    // substitute, so without a theatrical date the search is made with no year.
    std::optional<int> year;
    if (const std::optional<PartialDate> released = dateBetween(
            attributes, QStringLiteral("<TheatricalReleaseDate>"), QStringLiteral("</TheatricalReleaseDate>")))
        year = released->date.date().year(gregorianCalendar());
    if (const std::optional<QUrl> search = VLMovieCastLookup::searchUrl(*title, year))
        VLMovieCastLookup::queueSearch(*this, *search);
}

std::optional<QUrl> VLFetcherMoviesAmazonXML::urlForRedirectedURL(const QUrl &url) const
{
    return VLMovieCastLookup::redirectedUrl(url);
}
