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

    // What a phone key stands for on an item: the attribute key the item's export text is asked
    // for (exportToIPodStringForKey) and the label. Several phone keys are the XML form's element
    // names ("read", "dateReleased", "owned"), which no item attribute answers.
    struct PhoneKey
    {
        QString attributeKey;
        // Translated when asked.
        QString label;

        bool operator==(const PhoneKey &other) const = default;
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
    // The attribute and label of a phone key of the kind: the label is the title of the kind's HTML
    // export template entry for the key. Nothing for no kind or an empty key; a key the table does
    // not rename stands for the attribute of its own name.
    static PhoneKey formatiPhoneKey(const VLDocumentKind *kind, const QString &key);
};
