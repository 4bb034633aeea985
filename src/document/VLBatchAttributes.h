#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct VLDocumentKind;

// Which attributes the batch sheets of a library may touch: the multiple-edit sheet's entries, the
// attributes the clear sheet can empty and those the backfill sheet can fetch again, and the
// kind's own words for a few generic attribute keys (the keys of the "Display" strings table by
// which sheets label attributes).
class VLBatchAttributes
{
public:
    // One attribute of the multiple-edit sheet and how the sheet gathers and writes it.
    struct MultipleEditEntry
    {
        enum class Type {
            // One value (text, number, country or currency code): the items agree when all hold it.
            Object,
            // The items agree when all dates fall on one calendar day.
            Date,
            // A missing flag counts as false.
            Boolean,
            // A missing rating counts as 0.
            Rating,
            // An ordered list of names or of name and role records.
            Array,
            // The keywords: the sheet shows those every item holds.
            FlatArray,
        };

        QString key {};
        Type type = Type::Object;

        // Working fields of one use of the sheet: the values seen and whether the items agree so
        // far. The kept list is constant; a sheet works on its own copy.
        QVariantList set {};
        bool agrees = true;

        // "object", "date", "boolean", "rating", "array" or "flatArray".
        QString typeWord() const;
    };

    // The 29 entries every kind has, a new list on every call.
    static QList<MultipleEditEntry> commonMultipleEditableAttributes();
    // The common entries followed by the kind's, built on first use and the same list afterwards;
    // the common entries alone for no kind.
    static const QList<MultipleEditEntry> &multipleEditableAttributes(const VLDocumentKind *kind);

    // The common clearable keys ("cover" stands for the cover image), in order.
    static QStringList commonClearableAttributes();
    // The common keys and the kind's, each once, in no defined order (readers sort by label).
    static QStringList clearableAttributes(const VLDocumentKind *kind);
    // The keys of fetched results that the backfill sheet offers, in the kind's order ("cover"
    // stands for the cover image); nothing for no kind.
    static QStringList backfillableAttributes(const VLDocumentKind *kind);

    // The kind's word for a generic key ("usedFlag" is "readFlag" for books), else the key itself;
    // nothing for nothing or no kind.
    static QString displayAttributeKeyForKey(const VLDocumentKind *kind, const QString &key);
};
