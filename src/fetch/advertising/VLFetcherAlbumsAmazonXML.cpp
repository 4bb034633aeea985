/*
 * Finds a music album on one country's product service and reads its fields out of the XML by
 * plain text search between tags. The start hands the row's response group to startByUpcOrAsin(),
 * and processData() then handles one fetched page per call: the service's answer goes through the
 * gate to readAnswer(), which also queues image pages for later calls. What differs by country
 * comes from the row the fetcher refers to, so the reading code has no branches by country.
 */
#include "fetch/advertising/VLFetcherAlbumsAmazonXML.h"

#include <QSet>

#include "fetch/advertising/VLProductServiceAnswer.h"
#include "model/VLAttributeKeys.h"

const QString VLFetcherAlbumsAmazonXML::classPrefix = QStringLiteral("VLFetcherAlbumsAmazonXML");

namespace {

const QString upcInput = VLAttributeKey::originalUpc;
const QString asinInput = VLAttributeKey::originalAsin;
const QString artistsKey = VLAttributeKey::artists;

// Matches only a tag without attributes: "Studio" gives "<Studio>", which does not find "<Studio
// id=...>".
QString elementStart(const QString &element)
{
    return u'<' + element + u'>';
}

QString elementEnd(const QString &element)
{
    return QStringLiteral("</") + element + u'>';
}

} // namespace

// Built on the first call and kept for the program's life, because each fetcher holds a reference
// to its row.
const QList<VLFetcherAlbumsAmazonXML::Row> &VLFetcherAlbumsAmazonXML::rows()
{
    static const QList<Row> table = [] {
        const QString groups = QStringLiteral("ItemAttributes,Images,EditorialReview,Tracks");
        const QString publisher = QStringLiteral("Publisher");
        const QString listPrice = QStringLiteral("ListPrice");
        // The constructor and family() dereference this pointer without a check, so a suffix used
        // here has to be one that withSuffix() knows.
        auto country = [](const char *suffix) { return VLProductServiceCountry::withSuffix(QLatin1String(suffix)); };
        return QList<Row> {
            {country("US"), groups, publisher, listPrice},
            {country("UK"), groups, publisher, listPrice},
            {country("CA"), groups, publisher, listPrice},
            // The price of the first offer: the list price's own element does not match "<Price>".
            {country("DE"), QStringLiteral("ItemAttributes,Images,EditorialReview,Offers,Tracks"), publisher,
                QStringLiteral("Price")},
            {country("FR"), groups, QStringLiteral("Studio"), listPrice},
            {country("JP"), groups, publisher, listPrice},
        };
    }();
    return table;
}

// Members are told apart by the country suffix after the common prefix, so no two rows may share a
// suffix.
const VLFetcherFamily &VLFetcherAlbumsAmazonXML::family()
{
    static const VLFetcherFamily table = VLFetcherFamily::ofMembers<VLFetcherAlbumsAmazonXML>(classPrefix,
        VLFetcherAlbumsAmazonXML::rows(), [](const Row &row) { return QLatin1String(row.country->suffix); });
    return table;
}

// Keeps a reference to the row, not a copy: the row must outlive the fetcher, as the entries of
// rows() do.
VLFetcherAlbumsAmazonXML::VLFetcherAlbumsAmazonXML(const Row &row, QObject *parent)
    : VLProductServiceMember(classPrefix, *row.country, parent)
    , m_row(row)
{
}

QStringList VLFetcherAlbumsAmazonXML::fetchableKeys() const
{
    static const QStringList keys
        = QStringList {VLAttributeKey::title, VLAttributeKey::label, VLAttributeKey::artists, VLAttributeKey::tracks,
              VLAttributeKey::asin, VLAttributeKey::upc, VLAttributeKey::price, VLAttributeKey::datePublished,
              VLAttributeKey::datePublishedBitFlag, VLAttributeKey::format}
        + VLAttributeKey::imageKeys + QStringList {VLAttributeKey::numberOfMedia, VLAttributeKey::productDescription};
    return keys;
}

// Pairs each key an album can be looked up by with the input entry that holds its value.
QVariantMap VLFetcherAlbumsAmazonXML::fetchKeyIdentifierDictionary() const
{
    return {{VLAttributeKey::upc, upcInput}, {VLAttributeKey::asin, asinInput}};
}

void VLFetcherAlbumsAmazonXML::startFetchingWithDictionary(const QVariantMap &)
{
    startByUpcOrAsin(QStringLiteral("Music"), m_row.responseGroup);
}

// Called for one page at a time; the current fetch key tells which page data() holds. A page that
// is neither the answer nor an image is passed over.
void VLFetcherAlbumsAmazonXML::processData()
{
    const QString page = currentFetchKey();
    if (page == mainPage) {
        const VLProductServiceAnswer::Gate answer = VLProductServiceAnswer::open(data());
        if (!answer.text) {
            // A refused answer ends the lookup here, without advancing to another page.
            bail(answer.failure);
            return;
        }
        readAnswer(*answer.text);
    } else if (VLProductServiceAnswer::isImagePage(page)) {
        VLProductServiceAnswer::readImagePage(*this);
    }
    // Comes after the reading, so that image pages queued by readAnswer() are already in place
    // when the next key is chosen.
    advanceToNextFetchKey();
}

void VLFetcherAlbumsAmazonXML::readAnswer(const QString &text)
{
    // Albums search the whole answer: the first occurrence of each element is the album's.
    updateStringForKey(VLAttributeKey::asin, text, QStringLiteral("<ASIN>"), QStringLiteral("</ASIN>"));
    updateStringForKey(VLAttributeKey::upc, text, QStringLiteral("<UPC>"), QStringLiteral("</UPC>"));
    updateStringForKey(VLAttributeKey::title, text, QStringLiteral("<Title>"), QStringLiteral("</Title>"));
    // The row names the element: "<Studio>" for FR, "<Publisher>" for the other countries.
    updateStringForKey(VLAttributeKey::label, text, elementStart(m_row.labelElement), elementEnd(m_row.labelElement));
    updateIntegerForKey(
        VLAttributeKey::numberOfMedia, text, QStringLiteral("<NumberOfDiscs>"), QStringLiteral("</NumberOfDiscs>"));
    readArtists(text);
    // A track's title follows the end of a start tag with an attribute; the first track of each
    // disc follows the disc's start tag instead, and flattening drops the track's own tag.
    updateMultipleStringForKey(VLAttributeKey::tracks, text, QStringLiteral("<Tracks>"), QStringLiteral("</Tracks>"),
        QStringLiteral("\">"), QStringLiteral("</Track>"), true);
    // Two nested searches: the row's price element first, then "<Amount>" inside it, so that an
    // amount belonging to some other element before it is not taken.
    updatePriceForKey(VLAttributeKey::price, text, elementStart(m_row.priceElement), elementEnd(m_row.priceElement),
        QStringLiteral("<Amount>"), QStringLiteral("</Amount>"), m_row.country->priceDivisor);
    updateDateForKey(
        VLAttributeKey::datePublished, text, QStringLiteral("<ReleaseDate>"), QStringLiteral("</ReleaseDate>"));
    updateStringForKey(VLAttributeKey::format, text, QStringLiteral("<Binding>"), QStringLiteral("</Binding>"));
    updateStringForKey(VLAttributeKey::productDescription, text, QStringLiteral("<EditorialReview>"),
        QStringLiteral("</EditorialReview>"), QStringLiteral("<Content>"), QStringLiteral("</Content>"));
    VLProductServiceAnswer::queueImagePages(*this, text);
}

// Collects names in a fixed order: artists, then authors, then creators not yet listed.
void VLFetcherAlbumsAmazonXML::readArtists(const QString &text)
{
    // The list is put into dict() directly below, so this method has to check for itself that
    // artists were asked for.
    if (!requestedFetchKeys().contains(artistsKey))
        return;
    const VLRange whole {0, text.size()};
    QStringList artists = piecesBetween(text, whole, QStringLiteral("<Artist>"), QStringLiteral("</Artist>"), true);
    artists += piecesBetween(text, whole, QStringLiteral("<Author>"), QStringLiteral("</Author>"), true);
    // The start tag is cut before its end so that the creator's role stays in the piece; the name
    // is what follows the tag's end. Every role counts as an artist, each person once. A set keeps
    // an answer of many thousand creators from costing the square of their number.
    QSet<QString> known(artists.cbegin(), artists.cend());
    for (const QString &creator :
        piecesBetween(text, whole, QStringLiteral("<Creator"), QStringLiteral("</Creator>"), true)) {
        // A piece such as 'Role="Composer">Some Name' gives "Some Name". A piece with no tag end
        // is taken whole as the name.
        const qsizetype tagEnd = creator.indexOf(u'>');
        const QString name = tagEnd < 0 ? creator : creator.mid(tagEnd + 1);
        if (!known.contains(name)) {
            known.insert(name);
            artists.append(name);
        }
    }
    // With no names found the key stays absent, rather than holding an empty list.
    if (!artists.isEmpty())
        dict().insert(artistsKey, artists);
}
