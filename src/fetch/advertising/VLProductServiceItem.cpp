/*
 * Cuts the first item out of a service answer and picks a readable description from its reviews.
 * Everything rests on section(), which tells a missing element, a null string, from an empty one,
 * a string that is not null. The other functions test for null, so an empty element still counts
 * as present.
 */
#include "fetch/advertising/VLProductServiceItem.h"

#include "fetch/VLFetcher.h"
#include "foundation/StringCategory.h"

using namespace VLCategory;

namespace {

// The trimmed text between the tags of an element; nothing when either tag is missing.
std::optional<QString> trimmedElement(const QString &text, const QString &element)
{
    const QString inside = VLProductServiceItem::section(text, element);
    return inside.isNull() ? std::nullopt : std::optional(stringByTrimmingWhitespace(inside));
}

} // namespace

QString VLProductServiceItem::section(const QString &text, const QString &element)
{
    const VLRange range = rangeBetweenString(text, u'<' + element + u'>', QStringLiteral("</") + element + u'>');
    if (range.location == VLNotFound)
        return {};
    // Never null, even when empty: an empty section is still there.
    QString inside = text.mid(range.location, range.length);
    if (inside.isNull())
        inside = QStringLiteral("");
    return inside;
}

std::optional<VLProductServiceItem> VLProductServiceItem::cut(const QString &answer)
{
    const QString items = section(answer, QStringLiteral("Items"));
    // The explicit null checks carry a missing outer section down to the attributes, where one
    // test ends the cut.
    const QString item = items.isNull() ? QString() : section(items, QStringLiteral("Item"));
    const QString attributes = item.isNull() ? QString() : section(item, QStringLiteral("ItemAttributes"));
    if (attributes.isNull())
        return std::nullopt;
    // The reviews may be null here: an item without them is still an item, whereas one without
    // attributes is not.
    return VLProductServiceItem {item, attributes, section(item, QStringLiteral("EditorialReviews"))};
}

std::optional<QString> VLProductServiceItem::description(const QString &reviews)
{
    const QStringList all = VLFetcher::piecesBetween(reviews, VLRange {0, reviews.size()},
        QStringLiteral("<EditorialReview>"), QStringLiteral("</EditorialReview>"), false);
    // The first review that passes every test wins; one that fails any of them is skipped, not
    // treated as an error.
    for (const QString &review : all) {
        const std::optional<QString> source = trimmedElement(review, QStringLiteral("Source"));
        if (!source)
            continue;
        const QString sourceText = flattenHTML(*source);
        // Either word is enough and capitals matter, so "Product Description" passes and "product
        // description" does not.
        if (!sourceText.contains(QLatin1String("Description")) && !sourceText.contains(QLatin1String("Amazon")))
            continue;
        const std::optional<QString> content = trimmedElement(review, QStringLiteral("Content"));
        if (!content)
            continue;
        // The content is escaped markup: the first pass decodes it, the second drops its tags.
        const QString plain = flattenHTML(flattenHTML(*content));
        // Content that held nothing but tags or blanks leaves no text, and the next review is
        // tried.
        if (containsNonWhitespace(plain))
            return plain;
    }
    return std::nullopt;
}
