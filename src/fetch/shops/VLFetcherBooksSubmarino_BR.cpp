/*
 * Finds a book through the shop's search and reads the detail table of its product page.
 * queueFirstPages() queues a search by EAN and, where there is one, by ISBN-10, and
 * readPageOfKey() hands each answer on by the key it was queued under. readSearch() queues the
 * product page of the first usable link, and readProduct() fills dict() from it before the cover
 * is queued. A hit by EAN takes the waiting ISBN-10 search out of the queue.
 */
#include "fetch/shops/VLFetcherBooksSubmarino_BR.h"

#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

// These keys tie a queued page to its reader: readPageOfKey() chooses by them, and readSearch()
// uses them to tell which search has answered.
const QString VLFetcherBooksSubmarino_BR::eanSearchPage = QStringLiteral("page1");
const QString VLFetcherBooksSubmarino_BR::isbnSearchPage = QStringLiteral("page2");
const QString VLFetcherBooksSubmarino_BR::productPage = QStringLiteral("finalPage");

namespace {

// Both searches share this path; only the code put in for %1 differs.
const QString searchPath = QStringLiteral("/portal/ResultadoBuscaAvancadaLivros/309573/?isbn=%1");
const QString linkStart = QStringLiteral("<a href=\"");
const QString cellEnd = QStringLiteral("</td>");
const QString productImage = QStringLiteral("id=\"prodImg\">");
// Shorter cover addresses are placeholders, not pictures.
constexpr qsizetype shortestCoverAddress = 10;

} // namespace

VLFetcherBooksSubmarino_BR::VLFetcherBooksSubmarino_BR(QObject *parent)
    : VLShopFetcher(shop(), parent)
{
}

const VLShopFetcher::Identity &VLFetcherBooksSubmarino_BR::shop()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherBooksSubmarino_BR"), QStringLiteral("ShopSubmarinoBR"),
        QStringLiteral("Submarino"), QStringLiteral("SubmarinoImages"), QStringLiteral("BR"),
        QStringLiteral("Submarino (BR)"),
        {isbn, title, publisher, pages, datePublished, datePublishedBitFlag, format, editionNumber, volumeNumber,
            authors, price, productDescription, imageUrl, imageUrlSmall, imageUrlMedium, imageUrlLarge, image,
            imageSmall, imageMedium, imageLarge}};
    return identity;
}

void VLFetcherBooksSubmarino_BR::queueFirstPages()
{
    // Without an EAN nothing is queued, not even the ISBN-10 search.
    const std::optional<QString> ean = eanForm();
    if (!ean)
        return;
    queuePage(eanSearchPage, codeUrl(identity().site, searchPath, *ean));
    // A 979 code has no ISBN-10 to search for.
    if (const std::optional<QString> isbn10 = isbn10Form())
        queuePage(isbnSearchPage, codeUrl(identity().site, searchPath, *isbn10));
}

void VLFetcherBooksSubmarino_BR::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    // The right encoding matters beyond the stored text: headings such as "Título" and "Páginas"
    // are markers in readProduct() and match only when their accents are decoded properly.
    const std::optional<QString> text
        = decoded(bytes, {QByteArrayLiteral("UTF-8"), QByteArrayLiteral("ISO-8859-1"), QByteArrayLiteral("US-ASCII")});
    if (!text)
        return;
    if (fetchKey == eanSearchPage || fetchKey == isbnSearchPage)
        readSearch(fetchKey, *text);
    else if (fetchKey == productPage)
        readProduct(*text);
}

void VLFetcherBooksSubmarino_BR::readSearch(const QString &fetchKey, const QString &text)
{
    // The marker leaves the class attribute open, so it also fits when further class names follow
    // "hproduct". The block ends at the first closing div.
    const std::optional<QString> product
        = between(text, QStringLiteral("<div class=\"hproduct"), QStringLiteral("</div>"));
    if (!product)
        return;
    // The first link of the answer's first product that leads to a product page of the shop.
    for (const QString &link :
        piecesBetween(*product, VLRange {0, product->size()}, linkStart, QStringLiteral("\""), false)) {
        // Links that siteLink() refuses or that lead elsewhere are passed over, so a link to
        // another section ahead of the product link does no harm.
        const std::optional<QUrl> url = siteLink(link);
        if (!url || !url->path().startsWith(QLatin1String("/produto")))
            continue;
        // The other search is dropped only when the product page was really queued; otherwise it
        // stays as the second chance. Either way the first product link ends the loop.
        if (queuePage(productPage, *url) && fetchKey == eanSearchPage)
            unqueuePage(isbnSearchPage);
        return;
    }
}

void VLFetcherBooksSubmarino_BR::readProduct(const QString &text)
{
    using namespace VLAttributeKey;
    // The markers include the closing tag of the heading cell, so a word like "Volume" or "Ano" in
    // running text is not taken for a table row.
    updateStringForKey(isbn, text, QStringLiteral("ISBN</th>"), cellEnd);
    updateStringForKey(title, text, QStringLiteral("T\u00EDtulo</th>"), cellEnd);
    updateStringForKey(publisher, text, QStringLiteral("Editora</th>"), cellEnd);
    if (isRequested(pages)) {
        if (const std::optional<QString> count = textBetween(text, QStringLiteral("P\u00E1ginas</th>"), cellEnd)) {
            // A count outside 1 to 99999 leaves the pages unset.
            const qlonglong value = integerValue(*count);
            if (value >= 1 && value <= 99999)
                store(pages, value);
        }
    }
    if (isRequested(datePublished))
        storeYearOfText(datePublished, textBetween(text, QStringLiteral("Ano</th>"), cellEnd));
    updateStringForKey(volumeNumber, text, QStringLiteral("Volume</th>"), cellEnd);
    updateStringForKey(format, text, QStringLiteral("Tipo de capa</th>"), cellEnd);
    updateStringForKey(editionNumber, text, QStringLiteral("Edi\u00E7\u00E3o</th>"), cellEnd);
    // The outer pair of markers picks the block labelled "Por:", the inner pair the amount within
    // it, so other prices on the page are not read.
    updatePriceForKey(price, text, QStringLiteral("<label class=\"label\">Por:"), QStringLiteral("</strong>"),
        QStringLiteral("price\">"), QStringLiteral("</span>"), 100.0);
    updateStringForKey(productDescription, text, QStringLiteral("Informa\u00E7\u00F5es sobre o produto"),
        QStringLiteral("<div class=\"description-table-box\">"), QStringLiteral("<p align=\"justify\">"),
        QStringLiteral("</p>"));
    if (isRequested(authors)) {
        // The table row is tried first and split at semicolons. The author spans are read only if
        // that left no authors in dict().
        storeSplit(authors, textBetween(text, QStringLiteral("Autor</th>"), cellEnd), QStringLiteral(";"));
        if (!dict().contains(authors))
            updateMultipleStringForKey(authors, text, QStringLiteral("<span itemprop=\"author\""),
                QStringLiteral("</span>"), QStringLiteral("\">"), QStringLiteral("</a>"), true);
    }
    // The address has to be found before queueCover() is called below.
    if (isRequested(imageUrlLarge))
        readCoverAddress(text);
    queueCover();
}

void VLFetcherBooksSubmarino_BR::readCoverAddress(const QString &text)
{
    // The link around the product's picture, else the picture's own address.
    const std::optional<QString> block = between(text, productImage, QStringLiteral("</div>"));
    if (!block)
        return;
    // The order of the two markers is the order of preference. An address that is too short, such
    // as "/img.jpg" with 8 characters, or one that coverLink() refuses, doesn't end the search:
    // the loop goes on to the next marker.
    for (const QString &start : {linkStart, QStringLiteral("src=\"")}) {
        const std::optional<QString> address = textBetween(*block, start, QStringLiteral("\""));
        if (!address || address->size() < shortestCoverAddress)
            continue;
        if (const std::optional<QUrl> url = coverLink(*address)) {
            setCoverAddress(*url);
            return;
        }
    }
}
