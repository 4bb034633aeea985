/*
 * Looks a book up in two steps: a search by EAN, then the product page that the first hit links
 * to. readPageOfKey sends each page to its reader by the key it was queued under; readSearch
 * queues the second page, and readProduct fills the fields and finally queues the cover. Without
 * an EAN, a hit or a usable link the chain stops and no field is read.
 */
#include "fetch/shops/VLFetcherBooksBokkilden_NO.h"

#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

// The same constants are used for queueing a page and for recognising it in readPageOfKey; a page
// queued under another key would be ignored there.
const QString VLFetcherBooksBokkilden_NO::searchPage = QStringLiteral("search");
const QString VLFetcherBooksBokkilden_NO::resultsPage = QStringLiteral("results");

VLFetcherBooksBokkilden_NO::VLFetcherBooksBokkilden_NO(QObject *parent)
    : VLShopFetcher(shop(), parent)
{
}

const VLShopFetcher::Identity &VLFetcherBooksBokkilden_NO::shop()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherBooksBokkilden_NO"), QStringLiteral("ShopBokkildenNO"),
        QStringLiteral("Bokkilden"), QString(), QStringLiteral("NO"), QStringLiteral("Bokkilden.no (NO)"),
        {title, authors, datePublished, datePublishedBitFlag, publisher, format, editionNumber, language,
            productDescription, pages, price, imageUrl, imageUrlLarge, image, imageLarge}};
    return identity;
}

void VLFetcherBooksBokkilden_NO::queueFirstPages()
{
    if (const std::optional<QString> ean = eanForm())
        queuePage(searchPage, codeUrl(identity().site, QStringLiteral("/enkeltSok.do?enkeltsok=%1&rom=MP"), *ean));
}

void VLFetcherBooksBokkilden_NO::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    // A page that can't be decoded ends its branch here: after a failed search no product page is
    // queued, and after a failed product page no cover.
    const std::optional<QString> text = decoded(bytes, {QByteArrayLiteral("UTF-8"), QByteArrayLiteral("US-ASCII")});
    if (!text)
        return;
    if (fetchKey == searchPage)
        readSearch(*text);
    else if (fetchKey == resultsPage)
        readProduct(*text);
}

void VLFetcherBooksBokkilden_NO::readSearch(const QString &text)
{
    // The block ends at the first closing link tag after the marker, which keeps the link search
    // below inside the first hit.
    const std::optional<QString> hit = block(text, QStringLiteral("<!--xsl id=55-->"), QStringLiteral("</a>"));
    if (!hit)
        return;
    if (const std::optional<QString> link = between(*hit, QStringLiteral("<a href=\""), QStringLiteral("\""))) {
        if (const std::optional<QUrl> url = siteLink(*link))
            queuePage(resultsPage, *url);
    }
}

void VLFetcherBooksBokkilden_NO::readProduct(const QString &text)
{
    using namespace VLAttributeKey;
    if (isRequested(title)) {
        // The heading as the page breaks it, tags removed.
        if (const std::optional<QString> heading = block(text, QStringLiteral("<h1"), QStringLiteral("</h1>"))) {
            const QString plain = quickFlattenHTML(*heading);
            // A heading that holds nothing but tags and blanks is not stored as a title.
            if (containsNonWhitespace(plain))
                store(title, plain);
        }
    }
    if (isRequested(authors)) {
        // The byline is cut twice. Its opening tag ends in the same quote and bracket that mark
        // the start of a name below, so the second cut begins at the first link's address;
        // otherwise the text after the opening tag would be taken for a name. A byline without
        // links stores no authors.
        const std::optional<QString> byline
            = block(text, QStringLiteral("span itemprop=\"author\""), QStringLiteral("</p>"));
        if (const std::optional<QString> links
            = byline ? between(*byline, QStringLiteral("<a href=\""), QStringLiteral("</p>")) : std::nullopt)
            updateMultipleStringForKey(authors, *links, QStringLiteral("\">"), QStringLiteral("</a>"), false);
    }
    if (isRequested(datePublished))
        storeYearOfText(datePublished,
            textBetween(text, QStringLiteral("<span itemprop=\"datePublished\">"), QStringLiteral("</span>")));
    // The first pair of markers bounds the publisher's part of the page and the second finds the
    // name within it, since the name attribute alone does not say whose name it is.
    updateStringForKey(publisher, text, QStringLiteral("<span itemprop=\"publisher\""), QStringLiteral("<br>"),
        QStringLiteral("<span itemprop=\"name\">"), QStringLiteral("</span>"));
    updateStringForKey(format, text, QStringLiteral("Innbinding:"), QStringLiteral("<br>"));
    updateStringForKey(editionNumber, text, QStringLiteral("Utgave:"), QStringLiteral("<br>"));
    updateStringForKey(language, text, QStringLiteral("<span itemprop=\"inLanguage\">"), QStringLiteral("</span>"));
    updateIntegerForKey(pages, text, QStringLiteral("<span itemprop=\"numberOfPages\">"), QStringLiteral("</span>"));
    // Whole kroner.
    updatePriceForKey(price, text, QStringLiteral("<dl class=\"item-price\">"), QStringLiteral("</dl>"),
        QStringLiteral("<span itemprop=\"price\">"), QStringLiteral("</span>"), 1.0);
    updateStringForKey(productDescription, text, QStringLiteral("<div class=\"text\" itemprop=\"description\">"),
        QStringLiteral("</div>"));
    if (isRequested(imageUrlLarge)) {
        // The link element is cut out first, so that the address read next belongs to this element
        // and not to another one further down the page.
        const std::optional<QString> imageLink
            = between(text, QStringLiteral("<link rel=\"image_src\""), QStringLiteral(">"));
        if (const std::optional<QString> address
            = imageLink ? textBetween(*imageLink, QStringLiteral("href=\""), QStringLiteral("\"")) : std::nullopt) {
            if (const std::optional<QUrl> url = coverLink(*address))
                setCoverAddress(*url);
        }
    }
    // This comes after the address has been set, and it runs even when the page named no cover.
    queueCover();
}
