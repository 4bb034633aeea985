/*
 * Finds a book by ISBN on one country's product service and, where the row allows it, takes a
 * description the service lacks from the shop's own page. The start queues the service request
 * and, if it may be needed, the shop page; processData() then handles one page per call.
 * readAnswer() fills dict() from the item, queues image pages and withdraws the shop page once it
 * has nothing to add. The two lists behind this, fetchKeys() and fetchDict(), must be changed
 * together.
 */
#include "fetch/advertising/VLFetcherBooksAmazonXML.h"

#include "fetch/advertising/VLProductServiceAnswer.h"
#include "fetch/advertising/VLProductServiceItem.h"
#include "fetch/advertising/VLProductServiceRequest.h"
#include "fetch/productpages/VLFetcherBooksAmazon.h"
#include "fetch/productpages/VLProductPageMember.h"
#include "foundation/StringCategory.h"
#include "foundation/VLCodeFormatter.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

const QString VLFetcherBooksAmazonXML::classPrefix = QStringLiteral("VLFetcherBooksAmazonXML");

namespace {

// The fetch key of the shop page. processData() tells pages apart by key alone, so it must differ
// from mainPage and from the image page keys.
const QString shopPage = QStringLiteral("main2");
const QString isbnInput = VLAttributeKey::originalIsbn;
const QString priceKey = VLAttributeKey::price;
const QString descriptionKey = VLAttributeKey::productDescription;
// Both shop page readers start at this exact text; a page without it yields no description.
const QString reviewsAnchor = QStringLiteral("<a name=\"amzn-reviews\">");

// The shop of the country, as the product-page books know it: the service's book page lives there.
QString shopSite(const VLProductServiceCountry &country)
{
    for (const VLFetcherBooksAmazon::Member &member : VLFetcherBooksAmazon::members()) {
        if (member.site.country == QLatin1String(country.suffix))
            return member.site.site;
    }
    // No shop is known for the country. The caller checks the address built from this before it
    // queues the page.
    return {};
}

// One paragraph per serif span after the anchor, in page order, separated by blank lines.
QString serifSpans(const QString &page)
{
    const qsizetype anchor = page.indexOf(reviewsAnchor);
    if (anchor < 0)
        return {};
    const QString spanStart = QStringLiteral("<span class=\"serif\">");
    const QString spanEnd = QStringLiteral("</span>");
    QString description;
    bool first = true;
    qsizetype position = anchor;
    while (true) {
        const qsizetype start = page.indexOf(spanStart, position);
        if (start < 0)
            break;
        // A span that is never closed ends the search, but the paragraphs gathered so far are
        // kept.
        const qsizetype end = page.indexOf(spanEnd, start + spanStart.size());
        if (end < 0)
            break;
        // The flag, not an empty description, decides on the separator, so an empty first span
        // still counts as a paragraph.
        if (!first)
            description += QStringLiteral("\n\n");
        first = false;
        // The start tag is 20 characters long: with start at 100 and end at 150, the text is the
        // 30 characters from 120, and the search goes on from 151.
        const qsizetype inside = start + spanStart.size();
        description += flattenHTML(stringByTrimmingWhitespace(page.mid(inside, end - inside)));
        position = end + 1;
    }
    return description;
}

// The synopsis between the anchor and the next rule.
QString synopsis(const QString &page)
{
    const VLRange reviews = rangeBetweenString(page, reviewsAnchor, QStringLiteral("<hr"));
    if (reviews.location == VLNotFound)
        return {};
    // Searched only within the reviews range, so a synopsis heading beyond the rule is not picked
    // up.
    const VLRange text
        = rangeBetweenString(page, QStringLiteral("Synopsis</b><br>"), QStringLiteral("<p>"), 0, reviews);
    if (text.location == VLNotFound)
        return {};
    // The second pass works on the result of the first, so that markup which only appears once the
    // first is done is flattened too.
    return flattenHTML(flattenHTML(page.mid(text.location, text.length)));
}

} // namespace

const QList<VLFetcherBooksAmazonXML::Row> &VLFetcherBooksAmazonXML::rows()
{
    // Built once and kept, since fetchers refer to its rows. DE asks for OfferSummary as well
    // because its row reads offers, and readOfferPrice() finds nothing without that section.
    static const QList<Row> table = [] {
        const QString groups = QStringLiteral("ItemAttributes,Images,EditorialReview");
        auto country = [](const char *suffix) { return VLProductServiceCountry::withSuffix(QLatin1String(suffix)); };
        return QList<Row> {
            {country("US"), groups, ShopPage::None, false},
            {country("UK"), groups, ShopPage::Synopsis, false},
            {country("CA"), groups, ShopPage::SerifSpans, false},
            {country("DE"), QStringLiteral("ItemAttributes,Images,EditorialReview,OfferSummary"), ShopPage::SerifSpans,
                true},
            {country("FR"), groups, ShopPage::SerifSpans, false},
            {country("JP"), groups, ShopPage::None, false},
        };
    }();
    return table;
}

const VLFetcherFamily &VLFetcherBooksAmazonXML::family()
{
    static const VLFetcherFamily table = VLFetcherFamily::ofMembers<VLFetcherBooksAmazonXML>(classPrefix,
        VLFetcherBooksAmazonXML::rows(), [](const Row &row) { return QLatin1String(row.country->suffix); });
    return table;
}

// No value means that the input is no usable ISBN; the start then queues no page.
std::optional<QString> VLFetcherBooksAmazonXML::itemId(const QString &isbn)
{
    // Whatever the formatter leaves goes into a request: only an ISBN's shape counts as a code.
    return VLProductPageMember::checkedIsbn(VLCodeFormatter::isbnFromFormattedISBN(isbn));
}

// The row is held by reference and must outlive the fetcher, as the entries of rows() do.
VLFetcherBooksAmazonXML::VLFetcherBooksAmazonXML(const Row &row, QObject *parent)
    : VLProductServiceMember(classPrefix, *row.country, parent)
    , m_row(row)
{
}

QStringList VLFetcherBooksAmazonXML::fetchableKeys() const
{
    static const QStringList keys = QStringList {VLAttributeKey::isbn, VLAttributeKey::title, VLAttributeKey::publisher,
                                        VLAttributeKey::authors, VLAttributeKey::price, VLAttributeKey::datePublished,
                                        VLAttributeKey::datePublishedBitFlag, VLAttributeKey::format}
        + VLAttributeKey::imageKeys
        + QStringList {VLAttributeKey::pages, VLAttributeKey::productDescription, VLAttributeKey::deweyClassNumber,
            VLAttributeKey::editionNumber};
    return keys;
}

QVariantMap VLFetcherBooksAmazonXML::fetchKeyIdentifierDictionary() const
{
    return {{VLAttributeKey::isbn, isbnInput}, {VLAttributeKey::lccn, VLAttributeKey::originalLccn}};
}

void VLFetcherBooksAmazonXML::startFetchingWithDictionary(const QVariantMap &)
{
    // Checked before anything is queued, so that incomplete credentials are reported by name and
    // not as a signing failure.
    if (const QString missing = VLProductServiceRequest::missingCredentials(); !missing.isEmpty()) {
        bail(missing);
        return;
    }
    const std::optional<QString> id = itemId(dict().value(isbnInput).toString());
    // An unusable ISBN is not reported through bail(); the fetch step is called with no page
    // queued.
    if (!id) {
        setCurrentFetchKey({});
        fetchURLWithCurrentKey();
        return;
    }
    const QUrl url = VLProductServiceRequest::signedURL(VLSiteHosts::authority(QLatin1String(m_row.country->site)),
        VLProductServiceRequest::lookupParameters(*id, false, {}, m_row.responseGroup));
    if (url.isEmpty()) {
        bail(QStringLiteral("the request could not be signed"));
        return;
    }
    // The list gives the order of the pages and the dictionary their addresses, so each page is
    // entered in both.
    fetchKeys().append(mainPage);
    fetchDict().insert(mainPage, url);
    // Whether the service has a description is not known yet, so the page is queued on the chance;
    // settleShopPage() takes it out again if it is not needed.
    if (m_row.shopPage != ShopPage::None && requestedFetchKeys().contains(descriptionKey)) {
        const QUrl page = VLSiteHosts::url(shopSite(*m_row.country), QStringLiteral("/exec/obidos/ASIN/") + *id);
        // An unusable shop address costs only the shop page, and the service lookup goes on.
        if (page.isValid() && !page.isEmpty()) {
            fetchKeys().append(shopPage);
            fetchDict().insert(shopPage, page);
        }
    }
    setCurrentFetchKey(mainPage);
    fetchURLWithCurrentKey();
}

void VLFetcherBooksAmazonXML::processData()
{
    const QString page = currentFetchKey();
    if (page == mainPage) {
        // The gate gives either the text or the reason for refusing it, and a refusal ends the
        // lookup.
        const VLProductServiceAnswer::Gate answer = VLProductServiceAnswer::open(data());
        if (!answer.text) {
            bail(answer.failure);
            return;
        }
        if (!readAnswer(*answer.text)) {
            bail(QStringLiteral("the answer names no item attributes"));
            return;
        }
    } else if (page == shopPage) {
        // The shop page only adds to the answer: whatever becomes of it, the lookup goes on.
        if (const std::optional<QString> text = stringFromWebData(data()))
            readShopPage(*text);
    } else if (VLProductServiceAnswer::isImagePage(page)) {
        VLProductServiceAnswer::readImagePage(*this);
    }
    // Reached after the shop and image pages whatever they held; only a failed service answer
    // returns earlier.
    advanceToNextFetchKey();
}

// Cuts one item out of the answer first and searches only its parts. False means no item could be
// cut, and dict() is then unchanged.
bool VLFetcherBooksAmazonXML::readAnswer(const QString &text)
{
    const std::optional<VLProductServiceItem> item = VLProductServiceItem::cut(text);
    if (!item)
        return false;
    const QString &attributes = item->attributes;
    // Searched in the whole item, unlike the fields below, which are searched in its attributes
    // only.
    updateStringForKey(VLAttributeKey::isbn, item->item, QStringLiteral("<ISBN>"), QStringLiteral("</ISBN>"));
    updateStringForKey(VLAttributeKey::title, attributes, QStringLiteral("<Title>"), QStringLiteral("</Title>"));
    updateStringForKey(
        VLAttributeKey::publisher, attributes, QStringLiteral("<Publisher>"), QStringLiteral("</Publisher>"));
    updateMultipleStringForKey(
        VLAttributeKey::authors, attributes, QStringLiteral("<Author>"), QStringLiteral("</Author>"), true);
    // The list price is tried before the offers, because readOfferPrice() steps back as soon as a
    // price is present.
    updatePriceForKey(priceKey, attributes, QStringLiteral("<ListPrice>"), QStringLiteral("</ListPrice>"),
        QStringLiteral("<Amount>"), QStringLiteral("</Amount>"), m_row.country->priceDivisor);
    if (m_row.readsOffers)
        readOfferPrice(item->item);
    updateDateForKey(VLAttributeKey::datePublished, attributes, QStringLiteral("<PublicationDate>"),
        QStringLiteral("</PublicationDate>"));
    updateStringForKey(VLAttributeKey::format, attributes, QStringLiteral("<Binding>"), QStringLiteral("</Binding>"));
    updateIntegerForKey(
        VLAttributeKey::pages, attributes, QStringLiteral("<NumberOfPages>"), QStringLiteral("</NumberOfPages>"));
    updateStringForKey(VLAttributeKey::deweyClassNumber, attributes, QStringLiteral("<DeweyDecimalNumber>"),
        QStringLiteral("</DeweyDecimalNumber>"));
    updateStringForKey(
        VLAttributeKey::editionNumber, attributes, QStringLiteral("<Edition>"), QStringLiteral("</Edition>"));
    // The description goes into dict() directly, so the request for it is checked here.
    if (requestedFetchKeys().contains(descriptionKey)) {
        if (const std::optional<QString> description = VLProductServiceItem::description(item->reviews))
            dict().insert(descriptionKey, *description);
    }
    VLProductServiceAnswer::queueImagePages(*this, item->item);
    // Has to follow the description above: whether the shop page stays depends on dict() already
    // holding one.
    settleShopPage();
    return true;
}

// A fallback for a book without a list price.
void VLFetcherBooksAmazonXML::readOfferPrice(const QString &item)
{
    if (dict().contains(priceKey))
        return;
    const QString offers = VLProductServiceItem::section(item, QStringLiteral("OfferSummary"));
    // A null string marks an absent section, as opposed to an empty one.
    if (offers.isNull())
        return;
    // The order is a preference, not a comparison: a new copy's price wins over a cheaper used
    // one, and the used price counts only when no new price could be read.
    for (const char *lowest : {"LowestNewPrice", "LowestUsedPrice", "LowestCollectiblePrice"}) {
        const QString element = QLatin1String(lowest);
        updatePriceForKey(priceKey, offers, u'<' + element + u'>', QStringLiteral("</") + element + u'>',
            QStringLiteral("<Amount>"), QStringLiteral("</Amount>"), m_row.country->priceDivisor);
        if (dict().contains(priceKey))
            return;
    }
}

void VLFetcherBooksAmazonXML::settleShopPage()
{
    if (!fetchKeys().contains(shopPage))
        return;
    // The page stays queued only while a description is wanted and still lacking.
    if (requestedFetchKeys().contains(descriptionKey) && !dict().contains(descriptionKey))
        return;
    // Removed from both containers, so that neither the order nor the addresses still name the
    // page.
    fetchKeys().removeAll(shopPage);
    fetchDict().remove(shopPage);
}

// Reads the description in the way the row's layout calls for. It runs only if settleShopPage()
// left the page queued, so a description from the service is not overwritten.
void VLFetcherBooksAmazonXML::readShopPage(const QString &page)
{
    if (!requestedFetchKeys().contains(descriptionKey))
        return;
    QString description;
    switch (m_row.shopPage) {
    case ShopPage::None:
        return;
    case ShopPage::SerifSpans:
        description = serifSpans(page);
        break;
    case ShopPage::Synopsis:
        description = synopsis(page);
        break;
    }
    // A result of nothing but blanks, such as the separators between empty spans, is dropped and
    // the key stays absent.
    if (containsNonWhitespace(description))
        dict().insert(descriptionKey, description);
}
