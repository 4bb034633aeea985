/*
 * Describes movies at the Italian web bookshop as tables of rules and corrects what the rules
 * alone can't get right. The base class runs rows() over the whole page and then calls readOwn,
 * which works on the values already in dict(). From there technicalRows() is run over the
 * technical block only, because its short markers could match elsewhere on the page.
 */
#include "fetch/shops/VLFetcherMoviesInternetBookshop_IT.h"

#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

namespace {

const QString linkText = QStringLiteral("\">");
// Used twice: as the start of the title rule and, in readOwn, as the sign of a real product page.
// A change here affects both.
const QString titleStart = QStringLiteral("<b>Titolo</b>");
const QString rowEnd = QStringLiteral("</tr>");

} // namespace

VLFetcherMoviesInternetBookshop_IT::VLFetcherMoviesInternetBookshop_IT(QObject *parent)
    : VLInternetBookshopFetcher(shop(), parent)
{
}

const VLShopFetcher::Identity &VLFetcherMoviesInternetBookshop_IT::shop()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherMoviesInternetBookshop_IT"),
        QStringLiteral("ShopInternetBookshopIT"), QStringLiteral("InternetBookshop"),
        QStringLiteral("InternetBookshopCovers"), QStringLiteral("IT"), QStringLiteral("Internet Bookshop Italia"),
        {title, studio, price, format, numberOfMedia, aspectRatio, regionCode, duration, directors, actorRoles,
            datePublished, datePublishedBitFlag, originalDatePublished, originalDatePublishedBitFlag, imageUrl,
            imageUrlLarge, image, imageLarge, productDescription}};
    return identity;
}

const QList<VLInternetBookshopFetcher::RuleRow> &VLFetcherMoviesInternetBookshop_IT::rows()
{
    using namespace VLAttributeKey;
    // Studio and publication date read the same production row, each on its own. The studio
    // therefore still carries the year when the rules are done, and readOwn cuts it off.
    static const QList<RuleRow> table = {
        {title, Rule::Text, titleStart, rowEnd},
        {studio, Rule::Text, QStringLiteral("<b>Produzione</b>"), rowEnd},
        {price, Rule::Price, QStringLiteral("<b>Prezzo</b>"), rowEnd, QStringLiteral("&euro;"),
            QStringLiteral("</span>")},
        {numberOfMedia, Rule::Integer, QStringLiteral("b>Numero dischi</b>"), rowEnd},
        {directors, Rule::List, QStringLiteral("<b>Regia</b>"), rowEnd, linkText, QStringLiteral("</a>"), true},
        {actorRoles, Rule::List, QStringLiteral("<b>Principali interpreti</b>"), rowEnd, linkText,
            QStringLiteral("</a>"), true},
        // The production row ends with the year: "Medusa, 2004".
        {datePublished, Rule::Year, QStringLiteral("<b>Produzione</b>"), QStringLiteral("</td></tr>")},
        {originalDatePublished, Rule::Year, QStringLiteral("<b>Paese, Anno</b>"), QStringLiteral("</td></tr>")},
        {productDescription, Rule::Text, QStringLiteral("<b>Descrizione</b>"), QStringLiteral("<p>")},
    };
    return table;
}

const QList<VLInternetBookshopFetcher::RuleRow> &VLFetcherMoviesInternetBookshop_IT::technicalRows()
{
    using namespace VLAttributeKey;
    static const QList<RuleRow> table = {
        {regionCode, Rule::Text, QStringLiteral("Area "), QStringLiteral("</font>")},
        {aspectRatio, Rule::Text, QStringLiteral("Formato schermo "), QStringLiteral(")")},
    };
    return table;
}

QString VLFetcherMoviesInternetBookshop_IT::coverSite() const
{
    return identity().imageSite;
}

void VLFetcherMoviesInternetBookshop_IT::readOwn(const std::optional<QString> &text)
{
    using namespace VLAttributeKey;
    if (!text)
        return;
    // Only a product page makes the item a DVD: neither a page for a code the shop does not know
    // nor a fetch that asks for other keys may overwrite a movie's format.
    if (isRequested(format) && textBetween(*text, titleStart, rowEnd))
        store(format, QStringLiteral("DVD"));
    // "Name, 2004" becomes "Name"; a text without a comma stays whole. The year is not lost, as
    // its own rule has read it by now.
    if (dict().contains(studio))
        dict().insert(studio, dict().value(studio).toString().section(u',', 0, 0));
    readTechnicalBlock(*text);
    storeCast(dict().value(actorRoles).toStringList());
}

void VLFetcherMoviesInternetBookshop_IT::readTechnicalBlock(const QString &text)
{
    using namespace VLAttributeKey;
    const std::optional<QString> technical
        = between(text, QStringLiteral("<b>Dati tecnici</b>"), QStringLiteral("</table>"));
    if (!technical)
        return;
    runRules(technicalRows(), *technical);
    // Only regions from 0 to 10 are kept; a number outside that range is taken out again.
    if (dict().contains(regionCode)) {
        const qlonglong region = integerValue(dict().value(regionCode).toString());
        if (region < 0 || region > 10)
            dict().remove(regionCode);
    }
    // The running time is the number linked just before "min.".
    const qsizetype minutes = technical->indexOf(QLatin1String("min."));
    // Starting 20 characters before "min." keeps links further up in the block from being taken
    // for the running time: with "min." at 50 the search begins at 30. The bound of 0 is for a
    // "min." close to the start, where the difference would be negative.
    if (minutes >= 0)
        updateIntegerForKey(
            duration, technical->mid(std::max<qsizetype>(0, minutes - 20)), linkText, QStringLiteral("min."));
}
