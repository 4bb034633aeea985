#pragma once

#include <QString>
#include <optional>

// The parts of a lookup answer that books and movies read. The service wraps the item in
// "<Items>" and "<Item>"; only the first item of an answer is read, its attributes and its editorial
// reviews apart.
struct VLProductServiceItem
{
    QString item;
    QString attributes;
    // Empty when the answer has no reviews.
    QString reviews;

    // The sections of an answer that passed VLProductServiceAnswer's gate; nothing when the items,
    // item or attribute section is missing.
    static std::optional<VLProductServiceItem> cut(const QString &answer);

    // The text strictly between "<element>" and the first "</element>" after it; a null text when
    // either tag is missing.
    static QString section(const QString &text, const QString &element);

    // The description of the reviews: the content of the first review whose source names it the
    // product's description or the shop's own review ("Description", "Amazon", case-sensitive) and
    // whose content is not blank, as plain text. A review without a source never counts.
    static std::optional<QString> description(const QString &reviews);
};
