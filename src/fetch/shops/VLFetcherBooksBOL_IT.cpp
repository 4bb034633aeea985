/*
 * Supplies the book-specific parts of a bol.it lookup: the site's identity, the code to search
 * for, a table of labelled details and the extra reading of authors and description. The searching
 * itself is left to the base class, which reaches these parts through the overridden methods.
 */
#include "fetch/shops/VLFetcherBooksBOL_IT.h"

#include "model/VLAttributeKeys.h"

VLFetcherBooksBOL_IT::VLFetcherBooksBOL_IT(QObject *parent)
    : VLBolITFetcher(shop(), QStringLiteral("164"), parent)
{
}

const VLShopFetcher::Identity &VLFetcherBooksBOL_IT::shop()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherBooksBOL_IT"), QStringLiteral("ShopBolIT"),
        QStringLiteral("BolIT"), QString(), QStringLiteral("IT"), QStringLiteral("bol.it (IT)"),
        {title, authors, publisher, datePublished, datePublishedBitFlag, format, price, productDescription, pages,
            language, originalLanguage, imageUrl, imageUrlLarge, image, imageLarge}};
    return identity;
}

const QList<VLBolITFetcher::DetailRow> &VLFetcherBooksBOL_IT::rows()
{
    using namespace VLAttributeKey;
    static const QString span = QStringLiteral("</span>");
    // "Lingua" is also the beginning of "Lingua Originale", so its row alone names the longer
    // label as a fifth value to keep the two languages apart.
    static const QList<DetailRow> table = {
        {QStringLiteral("Editore"), publisher, QStringLiteral("</a>")},
        {QStringLiteral("Formato"), format, span},
        {QStringLiteral("Lingua Originale"), originalLanguage, span},
        {QStringLiteral("Lingua"), language, span, Reading::Text, QStringLiteral("Lingua Originale")},
        {QStringLiteral("Pagine"), pages, span, Reading::Integer},
        {QStringLiteral("Pubblicato"), datePublished, span, Reading::Day},
    };
    return table;
}

std::optional<QString> VLFetcherBooksBOL_IT::searchCode() const
{
    // The search takes the EAN without its check digit.
    const std::optional<QString> ean = eanForm();
    // For the EAN 9780306406157 the search code is 978030640615; an item without an EAN has no
    // search code.
    return ean ? std::optional<QString>(ean->left(12)) : std::nullopt;
}

void VLFetcherBooksBOL_IT::readGoods(const QString &text)
{
    // The names are gathered only on request, while the description is handed on without a check
    // here.
    if (isRequested(VLAttributeKey::authors))
        storeNames(VLAttributeKey::authors, authorNames(text));
    readDescription(text);
}
