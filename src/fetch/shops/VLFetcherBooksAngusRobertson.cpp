/*
 * Looks a book up by its ISBN-10 and reads the details from the single product page that comes
 * back. Most details are cut out between fixed pieces of the page's HTML, while author,
 * description and cover address have their own methods because they take several cuts. The cover
 * is found by the other form of the code, the EAN, which names the picture file. Queueing the
 * cover is the last step, after its address has been looked for.
 */
#include "fetch/shops/VLFetcherBooksAngusRobertson.h"

#include "foundation/StringCategory.h"
#include "foundation/VLDatePattern.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

const QString VLFetcherBooksAngusRobertson::mainPage = QStringLiteral("main");

namespace {

const QString lineEnd = QStringLiteral("<br>");
const QString authorLine = QStringLiteral("<br>Author:");
// The cover's address stands this many characters before its file name, or nearer.
constexpr qsizetype coverAddressReach = 50;

} // namespace

VLFetcherBooksAngusRobertson::VLFetcherBooksAngusRobertson(QObject *parent)
    : VLShopFetcher(shop(), parent)
{
}

// One identity is built at the first call and shared by all fetchers of this class, so the
// reference stays valid for the whole run.
const VLShopFetcher::Identity &VLFetcherBooksAngusRobertson::shop()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherBooksAngusRobertson"),
        QStringLiteral("ShopAngusRobertsonAU"), QStringLiteral("AngusRobertson"), QString(), QStringLiteral("AU"),
        QStringLiteral("Angus & Robertson"),
        {title, authors, publisher, datePublished, datePublishedBitFlag, format, price, productDescription, pages,
            imageUrl, imageUrlLarge, image, imageLarge}};
    return identity;
}

void VLFetcherBooksAngusRobertson::queueFirstPages()
{
    // A book without an ISBN-10 form queues no page here.
    if (const std::optional<QString> isbn10 = isbn10Form())
        queuePage(mainPage, codeUrl(identity().site, QStringLiteral("/products/detailed.asp?bookid=%1"), *isbn10));
}

void VLFetcherBooksAngusRobertson::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    using namespace VLAttributeKey;
    if (fetchKey != mainPage)
        return;
    const std::optional<QString> decodedText
        = decoded(bytes, {QByteArrayLiteral("UTF-8"), QByteArrayLiteral("US-ASCII")});
    // A failed download or a page in neither encoding ends the reading here, before any key is
    // changed or a cover is queued.
    if (!decodedText)
        return;
    const QString &text = *decodedText;

    updateStringForKey(title, text, QStringLiteral("<font class=\"titlebig\">"), QStringLiteral("</font>"));
    updateStringForKey(publisher, text, QStringLiteral("<br>Publisher:"), lineEnd);
    if (isRequested(authors))
        readAuthor(text);
    updatePriceForKey(price, text, QStringLiteral("Online Price<div align=\"right\" class=\"pricetag\">"),
        QStringLiteral("</div>"), 100.0);
    if (isRequested(datePublished)) {
        // The day comes first: "03/04/2009" is 3 April, not 4 March.
        if (const std::optional<QString> date = textBetween(text, QStringLiteral("<br>Date Published:"), lineEnd))
            storeDate(datePublished, VLDatePattern(QStringLiteral("dd/MM/yyyy")).dateFromString(*date), 0);
    }
    updateStringForKey(
        format, text, QStringLiteral("<br>Format: <a href=\"javascript:bookformat()\" >"), QStringLiteral("</a>"));
    if (isRequested(productDescription))
        readDescription(text);
    updateIntegerForKey(pages, text, QStringLiteral("<br>Number of pages:"), lineEnd);
    if (isRequested(imageUrlLarge) || isRequested(imageLarge))
        readCoverAddress(text);
    queueCover();
}

// Stores one name at most, the text of the link on the author line. A line without a link stores
// nothing.
void VLFetcherBooksAngusRobertson::readAuthor(const QString &text)
{
    const std::optional<QString> line = between(text, authorLine, lineEnd);
    if (!line)
        return;
    std::optional<QString> name
        = between(stringByTrimmingWhitespace(*line), QStringLiteral("\">"), QStringLiteral("</a>"));
    if (!name)
        return;
    *name = stringByTrimmingWhitespace(*name);
    // The shop's addition is cut off together with all that follows it: "A. Writer and others"
    // becomes "A. Writer". The name is trimmed again because the cut can leave a space at its end.
    const qsizetype others = name->indexOf(QLatin1String(" and others"));
    if (others >= 0)
        *name = stringByTrimmingWhitespace(name->left(others));
    // The key holds a list, so even a single name is stored as a list of one.
    if (containsNonWhitespace(*name))
        store(VLAttributeKey::authors, QStringList {*name});
}

void VLFetcherBooksAngusRobertson::readDescription(const QString &text)
{
    // The description follows the author's link and ends where the next table begins.
    const std::optional<QString> details = block(text, authorLine, QStringLiteral("<table "));
    // Starting behind the first "</a>" skips the author's link, which would otherwise run into the
    // description.
    const std::optional<QString> description
        = details ? between(*details, QStringLiteral("</a>"), QStringLiteral("<table")) : std::nullopt;
    if (description)
        store(VLAttributeKey::productDescription, flattenHTML(flattenHTML(stringByTrimmingWhitespace(*description))));
}

void VLFetcherBooksAngusRobertson::readCoverAddress(const QString &text)
{
    const std::optional<QString> ean = eanForm();
    if (!ean)
        return;
    // The picture is recognised by its file name, the EAN followed by ".jpg"; a page that does not
    // contain it yields no address.
    const qsizetype file = text.indexOf(*ean + QStringLiteral(".jpg"));
    if (file < 0)
        return;
    // The search for the address starts shortly before the file name, so pictures further up the
    // page are passed over. A name at 1200 gives a start of 1150; one at 30 would give -20, which
    // is held at 0.
    const qsizetype from = std::max<qsizetype>(0, file - coverAddressReach);
    const std::optional<QString> address = between(text.mid(from), QStringLiteral("src=\""), QStringLiteral("\""));
    if (!address)
        return;
    if (const std::optional<QUrl> url = coverLink(*address)) {
        if (isRequested(VLAttributeKey::imageUrlLarge))
            setCoverAddress(*url);
    }
}
