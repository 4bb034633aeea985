#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "document/VLValueType.h"

struct VLDocumentKind;

// An attribute the filter browser and the tag cloud filter by.
struct VLFilterEntry
{
    // The strings-table key of the title; the table is keyed by its translation.
    QString titleKey;
    // "text", "integer", "boolean" or "rating".
    VLValueType type = VLValueType::Text;
    // The cached attribute whose values and counts the browser shows.
    QString key;
    // The attribute read from each item when filtering by a chosen value, where given; it is
    // always the same as `key`.
    QString key2 = {};
    // The value is a list of texts.
    bool toMany = false;
    // The browser offers no "<none>" row.
    bool prohibitNone = false;

    // The attribute filtering reads: key2 where given, else key.
    QString filteredKey() const { return key2.isEmpty() ? key : key2; }

    bool operator==(const VLFilterEntry &) const = default;
};

// The attributes whose distinct values the document caches, grouped by how their values are
// gathered: one text per item, each text of a list, one number, a truth value.
struct VLCacheableAttributes
{
    QStringList string;
    QStringList array;
    QStringList number;
    QStringList boolean;
    // The four groups joined in that order; empty in the common table.
    QStringList all;

    // {"string", "array", "number", "boolean"} and, where made, "all".
    QVariantMap dictionary() const;

    bool operator==(const VLCacheableAttributes &) const = default;
};

// A kind's filter table (translated title -> entry) and its cacheable attributes. The two
// correspond one to one: every cacheable key is the key of exactly one filter entry.
class VLDocumentFilters
{
public:
    // The kind's tables, made on first request and kept for the run.
    static const VLDocumentFilters &forKind(const VLDocumentKind &kind);
    static VLDocumentFilters make(const VLDocumentKind &kind);

    // The entries and groups every kind shares, made afresh on every call.
    static QMap<QString, VLFilterEntry> commonEntries();
    static VLCacheableAttributes commonCacheableAttributes();

    // Translated title -> entry.
    const QMap<QString, VLFilterEntry> &entries() const { return m_entries; }
    // The entry of a translated title; nothing for a title the kind does not offer.
    const VLFilterEntry *entry(const QString &title) const;
    // The translated titles sorted as the user's language orders them, without regard to case:
    // the first column of the filter browser.
    const QStringList &sortedTitles() const { return m_sortedTitles; }
    const VLCacheableAttributes &cacheableAttributes() const { return m_cacheableAttributes; }

private:
    QMap<QString, VLFilterEntry> m_entries;
    QStringList m_sortedTitles;
    VLCacheableAttributes m_cacheableAttributes;
};
