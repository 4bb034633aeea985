/*
 * Reads a book from one product page addressed by its EAN, mainly from the JSON that the page
 * embeds. readPageOfKey cuts the JSON out of the page and passes its product object to
 * readProduct, which stores the fields and gives the offer to readPrice. The page count and the
 * description come from the surrounding HTML, and the cover address is made from the EAN. Values
 * of an unexpected JSON type count as missing, so a changed field costs only that field.
 */
#include "fetch/shops/VLFetcherBooksDymocks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include "fetch/VLFetchLog.h"
#include "foundation/StringCategory.h"
#include "foundation/VLDatePattern.h"
#include "foundation/VLSiteHosts.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"

using namespace VLCategory;

const QString VLFetcherBooksDymocks::mainPage = QStringLiteral("main");

namespace {

const QString imageSite = QStringLiteral("DymocksImages");

// The object a product field holds; a list stands for its first entry. Anything else is missing.
QJsonObject objectOf(const QJsonValue &value)
{
    // An empty list has no first entry; Qt then gives an undefined value, which becomes an empty
    // object, so callers can look up keys without checking.
    if (value.isArray())
        return value.toArray().first().toObject();
    return value.toObject();
}

std::optional<QString> textOf(const QJsonValue &value)
{
    // Numbers and other types are not converted; they give nothing.
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// A price as a number: a JSON number, or a text written with "." as the decimal point.
std::optional<double> numberOf(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    // The C locale makes "24.95" read as 24.95 whatever the user's own decimal mark is. A text
    // that isn't a number gives nothing.
    const double number = QLocale::c().toDouble(stringByTrimmingWhitespace(value.toString()), &ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

} // namespace

VLFetcherBooksDymocks::VLFetcherBooksDymocks(QObject *parent)
    : VLShopFetcher(shop(), parent)
{
}

const VLShopFetcher::Identity &VLFetcherBooksDymocks::shop()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherBooksDymocks"), QStringLiteral("ShopDymocksAU"),
        QStringLiteral("Dymocks"), imageSite, QStringLiteral("AU"), QStringLiteral("Dymocks"),
        {title, authors, publisher, datePublished, datePublishedBitFlag, format, price, productDescription, pages,
            imageUrl, imageUrlLarge, image, imageLarge}};
    return identity;
}

void VLFetcherBooksDymocks::queueFirstPages()
{
    if (const std::optional<QString> ean = eanForm())
        queuePage(mainPage, codeUrl(identity().site, QStringLiteral("/book/%1"), *ean));
}

void VLFetcherBooksDymocks::readPageOfKey(const QString &fetchKey, const std::optional<QByteArray> &bytes)
{
    using namespace VLAttributeKey;
    if (fetchKey != mainPage)
        return;
    const std::optional<QString> text = decoded(bytes, {QByteArrayLiteral("UTF-8"), QByteArrayLiteral("US-ASCII")});
    if (!text)
        return;
    const std::optional<QString> product
        = block(*text, QStringLiteral("<link id=\"CanonicalLink\""), QStringLiteral("</script>"));
    // The shop's not-found page links to itself under "/404".
    const QString notFound = QStringLiteral("/404");
    // The whole page is searched, for both forms of the host. Returning here also skips the cover,
    // which would otherwise be queued for a book the shop doesn't have.
    if (!product || text->contains(VLSiteHosts::domain(identity().site) + notFound)
        || text->contains(VLSiteHosts::authority(identity().site) + notFound))
        return;

    const qsizetype open = product->indexOf(u'{');
    const qsizetype close = product->lastIndexOf(u'}');
    // The JSON runs from the first opening brace to the last closing one, both included: braces at
    // 10 and 50 give 41 characters. Without such a pair the fields, page count and description are
    // all skipped, but the cover is still tried.
    if (open >= 0 && close > open) {
        const QJsonDocument json = QJsonDocument::fromJson(product->mid(open, close - open + 1).toUtf8());
        // "@graph" may hold the product itself or a list that starts with it. If it is missing,
        // readProduct gets an empty object and finds nothing to store.
        if (json.isObject())
            readProduct(objectOf(json.object().value(QLatin1String("@graph"))));

        if (isRequested(pages)) {
            const QString digits = digitsOnly(
                between(*text, QStringLiteral("<strong>Pages:"), QStringLiteral("</span>")).value_or(QString()));
            // A missing label leaves no digits and so a count of 0, which the range check turns
            // away.
            const double count = digits.isEmpty() ? 0 : digitsValue(digits);
            if (count >= 1 && count <= 9999)
                store(pages, qlonglong(count));
        }
        if (const std::optional<QString> description
            = between(*text, QStringLiteral("ProductFull_ProductDetailsDescription\">"), QStringLiteral("</div>")))
            store(productDescription, stringByTrimmingWhitespace(convertHTMLToRegularText(*description)));
    }

    if (isRequested(imageUrlLarge)) {
        if (const std::optional<QString> ean = eanForm())
            setCoverAddress(codeUrl(imageSite, QStringLiteral("/Pages/ImageHandler.ashx?q=%1&w=&h=310"), *ean));
    }
    // Reached even if the JSON was unusable, because the cover address needs only the EAN.
    queueCover();
}

void VLFetcherBooksDymocks::readProduct(const QJsonObject &product)
{
    using namespace VLAttributeKey;
    if (const std::optional<QString> name = textOf(product.value(QLatin1String("name"))))
        store(title, *name);
    if (const std::optional<QString> name
        = textOf(objectOf(product.value(QLatin1String("publisher"))).value(QLatin1String("name"))))
        store(publisher, *name);

    // One author object or a list of them; the result is a list of names either way.
    const QJsonValue authorValue = product.value(QLatin1String("author"));
    // A single author is wrapped in a list so that one loop serves both forms. A missing author
    // becomes one entry without a name, and the list of names stays empty.
    const QJsonArray authorEntries = authorValue.isArray() ? authorValue.toArray() : QJsonArray {authorValue};
    QStringList names;
    for (const QJsonValue &entry : authorEntries) {
        if (const std::optional<QString> name = textOf(entry.toObject().value(QLatin1String("name"))))
            names.append(*name);
    }
    if (!names.isEmpty())
        store(authors, names);

    // Format, price and date belong to the edition, which is nested one level below the product.
    const QJsonObject work = objectOf(product.value(QLatin1String("workExample")));
    if (const std::optional<QString> bookFormat = textOf(work.value(QLatin1String("bookFormat")))) {
        // The format is written as an address whose last part is the name: a value ending in
        // "/Paperback" gives "Paperback". Without a slash, or with nothing after it, no format is
        // stored.
        const qsizetype slash = bookFormat->lastIndexOf(u'/');
        if (slash >= 0 && slash + 1 < bookFormat->size())
            store(format, bookFormat->mid(slash + 1));
    }
    if (isRequested(price))
        readPrice(objectOf(work.value(QLatin1String("offers"))));
    if (const std::optional<QString> dateText = textOf(work.value(QLatin1String("datePublished")));
        dateText && isRequested(datePublished)) {
        qCInfo(vellumoFetch).noquote() << QStringLiteral("datePublished = %1").arg(*dateText);
        // The text names a full day, such as "2005-03-15", hence precision 0.
        storeDate(datePublished, VLDatePattern(QStringLiteral("yyyy-MM-dd")).dateFromString(*dateText), 0);
    }
}

void VLFetcherBooksDymocks::readPrice(const QJsonObject &offers)
{
    const std::optional<double> value = numberOf(offers.value(QLatin1String("price")));
    const std::optional<QString> currency = textOf(offers.value(QLatin1String("priceCurrency")));
    // The range is written as a negated positive test so that a value that is not a number fails
    // it too. A price of 0 passes, 10000 does not, and the currency must be one that VLItem lists.
    if (!value || !currency || !(*value >= 0 && *value < 10000) || !VLItem::priceLocales().contains(*currency))
        return;
    // Amount and currency are stored together, after both have been checked, so this method never
    // leaves a price without its currency.
    dict().insert(VLAttributeKey::price, *value);
    dict().insert(VLAttributeKey::priceLocale, *currency);
}
