/*
 * Fills a book's fields from the text of a bol.com product page, found by the ISBN-10. readProduct
 * runs through the fields in one pass and leaves two harder parts to helpers of this class:
 * readAuthors, which turns linked names into a list with the forename first, and readDetailList,
 * which has to tell unlabelled list items apart by their content.
 */
#include "fetch/shops/VLFetcherBooksBOL_NL.h"

#include <algorithm>

#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

namespace {

// How far before its marker the area of the authors begins.
constexpr qsizetype authorAreaLead = 100;

// The linked names of a paragraph of names joined by "&amp;".
QStringList linkedNames(const QString &paragraph)
{
    // Each piece gives at most one name, the text of its first link. A piece without a link, or
    // whose link holds only blanks, adds nothing, so the result can be empty.
    QStringList names;
    for (const QString &piece : paragraph.split(QStringLiteral("&amp;"))) {
        const VLRange link = rangeFromString(piece, QStringLiteral("<a"), QStringLiteral("</a>"));
        if (link.location == VLNotFound)
            continue;
        const QString anchor = piece.mid(link.location, link.length);
        const VLRange name = rangeBetweenString(anchor, QStringLiteral("\">"), QStringLiteral("<"));
        if (name.location == VLNotFound)
            continue;
        const QString trimmed = stringByTrimmingWhitespace(anchor.mid(name.location, name.length));
        if (containsNonWhitespace(trimmed))
            names.append(trimmed);
    }
    return names;
}

// "Doe, John" as "John Doe", split at the first comma only.
QString forenameFirst(const QString &name)
{
    // "Doe, John, Jr." therefore becomes "John, Jr. Doe", and a name without a comma comes back
    // unchanged.
    const qsizetype comma = name.indexOf(u',');
    if (comma < 0)
        return name;
    return stringByTrimmingWhitespace(name.mid(comma + 1)) + u' ' + stringByTrimmingWhitespace(name.left(comma));
}

} // namespace

VLFetcherBooksBOL_NL::VLFetcherBooksBOL_NL(QObject *parent)
    : VLBolNLFetcher(shop(), parent)
{
}

const VLShopFetcher::Identity &VLFetcherBooksBOL_NL::shop()
{
    using namespace VLAttributeKey;
    static const Identity identity {QStringLiteral("VLFetcherBooksBOL_NL"), QStringLiteral("ShopBolNL"),
        QStringLiteral("BolNL"), QStringLiteral("BolNLImages"), QStringLiteral("NL"), QStringLiteral("bol.com (NL)"),
        {title, authors, publisher, datePublished, datePublishedBitFlag, format, price, productDescription, pages,
            imageUrl, imageUrlLarge, image, imageLarge}};
    return identity;
}

QString VLFetcherBooksBOL_NL::searchPath() const
{
    return QStringLiteral("/nl/s/boeken/zoekresultaten/Ntt/%1/Nty/1/search/true/searchType/adv/section/books/N/8293/"
                          "Ntk/isbncode/index.html?_requestid=1");
}

void VLFetcherBooksBOL_NL::readProduct(const QString &text)
{
    using namespace VLAttributeKey;
    readTitle(text);
    updateStringForKey(format, text, QStringLiteral("Bindwijze:"), QStringLiteral("</span>"));
    readAuthors(text);
    readPrice(text);
    readDetailList(text);
    updateStringForKey(
        productDescription, text, QStringLiteral("Alle productspecificaties"), QStringLiteral("Lees meer"));
    readCoverAddress(text, QStringLiteral("/imgbase0/imagebase/regular/FC/"), true);
}

void VLFetcherBooksBOL_NL::readAuthors(const QString &text)
{
    if (!isRequested(VLAttributeKey::authors))
        return;
    const qsizetype marker = text.indexOf(QLatin1String("po_pdp_creator2"));
    // With the marker at 250 the area starts at 150. A missing marker gives -1, which the lower
    // bound turns into 0, so the whole page is then searched for the labels.
    const QString area = text.mid(std::max<qsizetype>(0, marker - authorAreaLead));
    QStringList names;
    // The order of the labels is the order of the result: authors come first, then co-authors.
    for (const QString &label : {QStringLiteral("Auteur:"), QStringLiteral("Co-auteur:")}) {
        if (const std::optional<QString> paragraph = between(area, label, QStringLiteral("</p>")))
            names += linkedNames(*paragraph);
    }
    if (names.isEmpty())
        return;
    for (QString &name : names)
        name = forenameFirst(name);
    store(VLAttributeKey::authors, names);
}

void VLFetcherBooksBOL_NL::readDetailList(const QString &text)
{
    using namespace VLAttributeKey;
    const VLRange list
        = rangeBetweenString(text, QStringLiteral("<ul class=\"default_listitem\">"), QStringLiteral("</ul>"));
    if (list.location == VLNotFound)
        return;
    // The items carry no labels, so the order of the tests below matters: page count, then month,
    // and whatever is left counts as the publisher.
    const QStringList items = piecesBetween(text, list, QStringLiteral("<li>"), QStringLiteral("</li>"), false);
    // The first item is the kind of book, never one of these.
    for (const QString &item : items.mid(1)) {
        // An item such as "320 pagina's" gives 320. A count of 0 or from 100000 up is not stored,
        // yet the item is still skipped, so it can't end up as the publisher.
        if (item.contains(QLatin1String("pagina"))) {
            const QString digits = digitsOnly(flattenHTML(item));
            const double count = digits.isEmpty() ? 0 : digitsValue(digits);
            if (count > 0 && count < 100000)
                store(pages, qlonglong(count));
            continue;
        }
        const QStringList &months = monthNames();
        const auto month = std::find_if(
            months.cbegin(), months.cend(), [&item](const QString &name) { return item.startsWith(name); });
        // All digits of the item form the year, so no day is known and the 15th stands in for it.
        // An item that starts with the third month name and holds 2005 gives 2 + 1 = 3, stored as
        // midday on 15 March 2005 with precision 1.
        if (month != months.cend()) {
            const QString digits = digitsOnly(item);
            const double year = digits.isEmpty() ? 0 : digitsValue(digits);
            if (year >= 1 && year <= 9999)
                storeDate(datePublished,
                    dateAtMiddayWithYear(gregorianCalendar(), qint64(year), month - months.cbegin() + 1, 15), 1);
            continue;
        }
        // This test accepts any text that isn't blank, so it has to stay last.
        if (containsNonWhitespace(item))
            store(publisher, item);
    }
}
