#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

class QObject;
struct VLDocumentKind;

// A code taken out of a link or text dropped on a library, ready for the window: the code, its
// type ("isbn", "asin", "upc", "gcdn", "cbdbn", "gcdn_series", "cbdbn_series") and whether it
// names a comic series, which opens multiple add instead of the item editor.
struct VLDraggedInCode
{
    QString code;
    QString type;
    bool opensMultipleAdd = false;

    bool operator==(const VLDraggedInCode &other) const = default;
};

// Which codes identify an item of each kind of library, from the code rules of VLCodeFormatter:
// a raw code scanned, typed or sent by the phone, and a link or text dropped from another
// program. A code dictionary holds one code type and its code (for a dropped comic link also the
// "prefix" letter that multiple add puts before an issue id); an empty dictionary means the text
// is no code of the kind.
class VLDocumentCodes
{
public:
    VLDocumentCodes() = delete;

    static QVariantMap codeDictionaryForRawCode(const VLDocumentKind &kind, const QString &raw);
    static QVariantMap codeDictionaryFromDraggedInURL(const VLDocumentKind &kind, const QUrl &url);

    // The same code dictionaries, now or later: `done` is called before returning when the code
    // rules answer at once, exactly as above. A book's shop link whose ISBN is known only from its
    // product page is answered later, from the event loop, once the page is read (the rules after
    // the ISBN's are tried when it gave none), and never once `context` is gone. No kind gives an
    // empty dictionary at once.
    using CodeDictionaryHandler = std::function<void(const QVariantMap &)>;
    static void codeDictionaryForRawCode(
        const VLDocumentKind *kind, const QString &raw, QObject *context, CodeDictionaryHandler done);
    static void codeDictionaryFromDraggedInURL(
        const VLDocumentKind *kind, const QUrl &url, QObject *context, CodeDictionaryHandler done);
    // Whether the dropped link's code can only come later (the dictionary given at once is empty).
    static bool draggedInCodeComesLater(const VLDocumentKind &kind, const QUrl &url);

    // The code of a dropped link's dictionary that the library acts on, the first the kind takes
    // in its order; nothing when the dictionary holds none, or only blanks.
    static std::optional<VLDraggedInCode> draggedInCode(const VLDocumentKind &kind, const QVariantMap &codeDictionary);
};
