#pragma once

#include <QMap>
#include <QString>
#include <QVariantMap>

#include "document/VLValueType.h"

struct VLDocumentKind;

// The values the HTML exports can show, under their column keys (the key path in lower case, but
// for "price", "pricepaid", "cover" and the book's "authors"): the title, the key path read on the
// item, whether the value is a list of texts, and its type (text, integer, date, boolean, image).
class VLHTMLExportTemplate
{
public:
    struct Entry
    {
        // Translated when the table was built.
        QString displayName {};
        QString keypath {};
        bool multiple = false;
        VLValueType type = VLValueType::Text;

        // {"displayName", "keypath", "multiple" ("yes"/"no"), "type"}, as stored templates hold it.
        QVariantMap dictionary() const;
        bool operator==(const Entry &other) const = default;
    };

    // The 30 entries of every kind, built anew on every call.
    static QMap<QString, Entry> common();
    // The common entries and the kind's, built on first use and the same table afterwards; empty
    // for no kind.
    static const QMap<QString, Entry> &forKind(const VLDocumentKind *kind);
};
