#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct VLDocumentKind;

// Which item values a kind prints on labels and shows on the pages for small screens (the
// small-screen HTML export and the library shared with the phone app). The phone keys are element
// names of the item's XML form, but for "source" and "productDescription" (attribute names),
// "issueNumberCountString" (the comic's issue text) and the comic's "placePublished".
class VLLabelAndPhoneKeys
{
public:
    // A list of names and the element name of one of its members ("authors" -> "author").
    struct MultipleKey
    {
        QString list;
        QString member;

        bool operator==(const MultipleKey &other) const = default;
    };

    // Translated label title -> attribute key, translated on first use and kept; empty for no kind.
    static const QMap<QString, QString> &labelAttributeDictionary(const VLDocumentKind *kind);

    // The key of the value under an item's title; nothing for no kind.
    static QString formatiPhoneSubtitleKey(const VLDocumentKind *kind);
    // The one-line and wide values of an item page, in order; empty for no kind.
    static const QStringList &formatiPhoneKeys(const VLDocumentKind *kind);
    // The values shown at full width, in order.
    static const QStringList &formatiPhoneKeysWide(const VLDocumentKind *kind);
    static const QList<MultipleKey> &formatiPhoneKeysMultiple(const VLDocumentKind *kind);
    // formatiPhoneKeys() without the wide keys, in order; made on every call.
    static QStringList formatiPhoneKeysLine(const VLDocumentKind *kind);
};
