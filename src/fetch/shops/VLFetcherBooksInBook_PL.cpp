/*
 * Finds a book through a search and reads the product page the search links to. Up to two searches
 * are queued, by ISBN-10 and by EAN; readSearch queues the product page from the first linked
 * heading, and a hit by ISBN-10 takes the EAN search off the queue. readProduct then reads the
 * fields by their Polish labels, with readDate and readCoverAddress for the two that need more
 * than one step, and queues the cover last.
 */
#include "fetch/shops/VLFetcherBooksInBook_PL.h"

#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

// These keys tie the queueing to readPageOfKey, and readSearch also uses them to tell which of the
// two searches has answered.
const QString VLFetcherBooksInBook_PL::isbnSearchPage = QStringLiteral("page1");
const QString VLFetcherBooksInBook_PL::eanSearchPage = QStringLiteral("page1b");
const QString VLFetcherBooksInBook_PL::productPage = QStringLiteral("page2");

namespace {

// One path serves both searches; only the code put in for %1 differs.
const QString searchPath = QStringLiteral("/index.php?a=szukaj&s=%1&d=1&g=i");
const QString detailEnd = QStringLiteral("</div>");
// "Język:", "Ilość stron:" and "Miejscowość:".
const QString languageLabel = QStringLiteral("J\u0119zyk:");
const QString pagesLabel = QStringLiteral("Ilo\u015B\u0107 stron:");
const QString placeLabel = QStringLiteral("Miejscowo\u015B\u0107:");

} // namespace

VLFetcherBooksInBook_PL::VLFetcherBooksInBook_PL(QObject *parent)
    : VLShopFetcher(shop(), parent)
{
}

const VLShopFetcher::Identity &VLFetcherBooksInBook_PL::shop()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherBooksInBook_PL"), QStringLiteral("ShopInBookPL"),
        QStringLiteral("InBook"), QString(), QStringLiteral("PL"), QStringLiteral("inBook.pl (PL)"),
        {title, authors, publisher, datePublished, datePublishedBitFlag, language, pages, placePublished,
            productDescription, price, imageUrl, imageUrlLarge, image, imageLarge, format, series}};
    return identity;
}

void VLFetcherBooksInBook_PL::queueFirstPages()
{
    const std::optional<QString> ean = eanForm();
    if (!ean)
        return;
    // A 979 code has no ISBN-10: only its EAN is searched.
    if (const std::optional<QString> isbn10 = isbn10Form())
        queuePage(isbnSearchPage, codeUrl(identity().site, searchPath, *isbn10));
    // The EAN search is queued second, as the fallback that readSearch drops once the ISBN-10 has
    // led to a product page.
    queuePage(eanSearchPage, codeUrl(identity().site, searchPath, *ean));
}

void VLFetcherBooksInBook_PL::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    if (fetchKey == isbnSearchPage || fetchKey == eanSearchPage)
        readSearch(fetchKey, bytes);
    else if (fetchKey == productPage)
        readProduct(bytes);
}

void VLFetcherBooksInBook_PL::readSearch(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    const std::optional<QString> text = decoded(bytes, {QByteArrayLiteral("UTF-8"), QByteArrayLiteral("US-ASCII")});
    if (!text)
        return;
    const std::optional<QString> heading = between(*text, QStringLiteral("<h3>"), QStringLiteral("</h3>"));
    const std::optional<QString> link
        = heading ? between(*heading, QStringLiteral("<a href=\""), QStringLiteral("\"")) : std::nullopt;
    const std::optional<QUrl> url = link ? siteLink(*link) : std::nullopt;
    // Without a usable link, or if the product page can't be queued, the method leaves here and
    // the EAN search stays in the queue.
    if (!url || !queuePage(productPage, *url))
        return;
    if (fetchKey == isbnSearchPage)
        unqueuePage(eanSearchPage);
}

void VLFetcherBooksInBook_PL::readProduct(const std::optional<QByteArray> &bytes)
{
    using namespace VLAttributeKey;
    // The product page may also be read as ISO-8859-2, an encoding that covers the Polish letters
    // its labels and texts contain.
    const std::optional<QString> decodedText
        = decoded(bytes, {QByteArrayLiteral("UTF-8"), QByteArrayLiteral("ISO-8859-2"), QByteArrayLiteral("US-ASCII")});
    if (!decodedText)
        return;
    const QString &text = *decodedText;

    if (std::optional<QString> heading = textBetween(text, QStringLiteral("<h1>"), QStringLiteral("</h1>"))) {
        // The heading reads "Title - Author".
        const qsizetype hyphen = heading->lastIndexOf(u'-');
        // The cut is at the last hyphen, so "War-Time - Jan Nowak" gives "War-Time". A heading
        // without a hyphen is kept whole, and one with nothing before it is not stored.
        if (hyphen >= 0)
            heading = stringByTrimmingWhitespace(heading->left(hyphen));
        if (containsNonWhitespace(*heading))
            store(title, *heading);
    }
    updateStringForKey(publisher, text, QStringLiteral("Wydawnictwo:"), detailEnd);
    if (isRequested(authors))
        storeSplit(authors, textBetween(text, QStringLiteral("Autor: </span>"), detailEnd), QStringLiteral(","));
    updatePriceForKey(price, text, QStringLiteral("<div class=\"productPrice\">Cena:"), detailEnd, 100.0);
    if (isRequested(datePublished))
        readDate(text);
    updateStringForKey(format, text, QStringLiteral("Oprawa:"), detailEnd);
    updateStringForKey(language, text, languageLabel, detailEnd);
    updateStringForKey(
        productDescription, text, QStringLiteral("<span class=\"productDescription\">"), QStringLiteral("</span>"));
    // The number sits in an element of its own after the label, so a second pair of markers picks
    // it out of the detail.
    updateIntegerForKey(pages, text, pagesLabel, detailEnd, QStringLiteral("\">"), QStringLiteral("<"));
    updateStringForKey(placePublished, text, placeLabel, detailEnd);
    updateStringForKey(series, text, QStringLiteral("Seria wydawnicza:"), detailEnd);
    if (isRequested(imageUrlLarge))
        readCoverAddress(text);
    // The cover address, if there is one, has to be set by now.
    queueCover();
}

void VLFetcherBooksInBook_PL::readDate(const QString &text)
{
    using namespace VLAttributeKey;
    updateDateForKey(
        datePublished, text, QStringLiteral("Premiera:"), detailEnd, QStringLiteral("\">"), QStringLiteral("<"));
    // What dict() holds shows whether the release date could be read; if so, it takes precedence
    // over the bare year.
    if (dict().contains(datePublished))
        return;
    // Without a release date the year of publication stands alone.
    if (const std::optional<QString> year = textBetween(text, QStringLiteral("Rok wydania:"), detailEnd))
        updateDateForKey(datePublished, u'[' + *year + u']', QStringLiteral("["), QStringLiteral("]"));
}

void VLFetcherBooksInBook_PL::readCoverAddress(const QString &text)
{
    const qsizetype image = text.indexOf(QLatin1String("src=\"/images/inbook/medium"));
    // The path is cut from ten characters before the marker; one nearer the start gives none.
    if (image < 10)
        return;
    // With the marker at 500 the text is taken from 490 on, and the path is what stands between
    // the quotes after "src=".
    const std::optional<QString> path = between(text.mid(image - 10), QStringLiteral("src=\""), QStringLiteral("\""));
    if (!path)
        return;
    // An address that coverLink turns down leaves the cover unset, and readProduct goes on as
    // before.
    if (const std::optional<QUrl> url = coverLink(*path))
        setCoverAddress(*url);
}
