/*
 * Answers which keys a document kind shows on the phone, under which labels, and which attribute
 * each one reads. The lists are constant data, one row per kind, built on first use and reached
 * through the kind's index; a kind without an index gets empty answers. The wide keys are taken
 * out of the full list to leave those of the single lines. A single key is resolved in two steps:
 * a table shared by the kinds renames the few that need it, then the kind's HTML export template
 * supplies the label.
 */
#include "document/VLLabelAndPhoneKeys.h"

#include <array>

#include "document/VLDocumentKindIndex.h"
#include "document/VLHTMLExportTemplate.h"
#include "platform/VLLocalizedString.h"

namespace {

// A label and the attribute key it stands for. The title is the text to look up in the strings
// table, not the text shown, so changing it also changes which translation is found.
struct LabelRow
{
    const char *title;
    const char *key;
    // The strings table of the title; the default table when empty.
    const char *table = "";
};

// One kind's rows. The subtitle key need not be among the keys: the books' "authors" stands only
// in the wide list, while the movies' "studio" is an ordinary key as well.
struct KindKeys
{
    QList<LabelRow> labels;
    const char *subtitleKey;
    // Their order is the order callers receive, also after formatiPhoneKeysLine() has taken some
    // out.
    QStringList keys;
    // May name keys missing from the full list, such as the music's "artists"; these take nothing
    // out of the single lines.
    QStringList wide;
    // Pairs a key of many values with the name for one of them, as "stories" with "story". The
    // first of each pair also stands in the kind's wide list.
    QList<VLLabelAndPhoneKeys::MultipleKey> multiple;
};

// Books, music, movies, comics.
const std::array<KindKeys, 4> &kindKeys()
{
    // The position of a row is its kind's VLDocumentKindIndex(), which is used unchecked against
    // the upper end: reordering the rows gives a kind another's keys, and a further kind needs a
    // row here and a larger array size both here and in labelAttributeDictionary().
    static const std::array<KindKeys, 4> rows = {{
        {
            .labels
            = {{"Title", "title"}, {"ISBN", "isbn"}, {"LCCN", "lccn"}, {"LOC Classification", "locClassification"},
                {"Authors", "authorsWithTypes"}, {"Dewey Class", "deweyClassNumber"}},
            .subtitleKey = "authors",
            .keys = {"isbn", "lccn", "rating", "pages", "price", "pricePaid", "format", "genre", "location",
                "publisher", "placePublished", "datePublished", "originalDatePublished", "editionNumber",
                "volumeNumber", "series", "source", "copies", "owned", "signed", "read", "dateRead", "dateObtained",
                "language", "originalLanguage", "deweyClassNumber", "locClassification", "locale", "keywords",
                "locSubjects", "notes", "condition", "productDescription"},
            .wide = {"authors", "keywords", "locSubjects", "notes", "condition", "productDescription"},
            .multiple = {{"authors", "author"}, {"keywords", "keyword"}, {"locSubjects", "locSubject"}},
        },
        {
            .labels = {{"Title", "title"}, {"ASIN", "asin"}, {"UPC", "upc"}, {"Artists", "artists"}},
            .subtitleKey = "artists",
            .keys = {"upc", "asin", "rating", "price", "pricePaid", "format", "numberOfMedia", "genre", "location",
                "label", "dateReleased", "originalDateReleased", "series", "source", "copies", "owned", "signed",
                "listened", "dateListened", "dateObtained", "language", "originalLanguage", "locale", "keywords",
                "tracks", "notes", "condition", "productDescription"},
            .wide = {"artists", "keywords", "tracks", "notes", "condition", "productDescription"},
            .multiple = {{"artists", "artist"}, {"keywords", "keyword"}, {"tracks", "track"}},
        },
        {
            .labels = {{"Title", "title"}, {"ASIN", "asin"}, {"UPC", "upc"}, {"Actors", "actors"}},
            .subtitleKey = "studio",
            .keys = {"upc", "asin", "rating", "studio", "price", "pricePaid", "format", "numberOfMedia", "aspectRatio",
                "audienceRating", "duration", "genre", "location", "dateReleased", "originalDateReleased", "series",
                "source", "copies", "owned", "signed", "viewed", "dateViewed", "dateObtained", "language",
                "originalLanguage", "locale", "keywords", "directors", "actors", "notes", "condition",
                "productDescription"},
            .wide = {"keywords", "directors", "actors", "notes", "condition", "productDescription"},
            .multiple = {{"keywords", "keyword"}, {"directors", "director"}, {"actors", "actor"}},
        },
        {
            .labels = {{"Title", "title"}, {"ISBN", "isbn"}, {"UPC", "upc"}, {"CBDBN", "cbdbn", "Options"},
                {"GCDN", "gcdn", "Options"}, {"Grade", "grade"}, {"Artists", "artists"}, {"Characters", "characters"},
                {"Stories", "stories"}},
            .subtitleKey = "publisher",
            .keys = {"upc", "isbn", "cbdbn", "gcdn", "grade", "rating", "publisher", "issueNumberCountString", "pages",
                "price", "pricePaid", "format", "genre", "location", "placePublished", "datePublished",
                "originalDatePublished", "series", "source", "copies", "owned", "signed", "read", "dateRead",
                "dateObtained", "language", "originalLanguage", "locale", "keywords", "artists", "characters",
                "stories", "notes", "condition", "productDescription"},
            .wide = {"keywords", "artists", "characters", "stories", "notes", "condition", "productDescription"},
            .multiple
            = {{"keywords", "keyword"}, {"artists", "artist"}, {"characters", "character"}, {"stories", "story"}},
        },
    }};
    return rows;
}

// The phone keys that name neither an attribute nor an entry of the HTML export template under
// their own name, for every kind alike.
struct PhoneKeyRow
{
    // Compared exactly, with case, against the key asked for.
    const char *key;
    // The attribute to read instead: "read", "listened" and "viewed" all lead to "usedFlag".
    const char *attributeKey;
    // The template entry that labels it.
    const char *labelKey;
    // The label where the kind's template has no such entry; empty otherwise.
    const char *title = "";
};

const QList<PhoneKeyRow> &phoneKeyRows()
{
    static const QList<PhoneKeyRow> rows = {
        {"read", "usedFlag", "usedflag"},
        {"listened", "usedFlag", "usedflag"},
        {"viewed", "usedFlag", "usedflag"},
        {"dateRead", "dateUsed", "dateused"},
        {"dateListened", "dateUsed", "dateused"},
        {"dateViewed", "dateUsed", "dateused"},
        {"dateReleased", "datePublished", "datepublished"},
        {"originalDateReleased", "originalDatePublished", "originaldatepublished"},
        {"owned", "ownedFlag", "ownedflag"},
        {"signed", "signedFlag", "signedflag"},
        {"issueNumberCountString", "issueNumberCountString", "issuenumber"},
        // The comic's list names a value comics do not keep: it never gives a row, but it keeps a
        // label like every other key.
        {"placePublished", "placePublished", "placepublished", "Place Published"},
    };
    return rows;
}

// The kind's row, or null when its index is negative; callers test for null before reading it.
const KindKeys *keysOf(const VLDocumentKind *kind)
{
    const qsizetype index = VLDocumentKindIndex(kind);
    return index < 0 ? nullptr : &kindKeys()[size_t(index)];
}

} // namespace

const QMap<QString, QString> &VLLabelAndPhoneKeys::labelAttributeDictionary(const VLDocumentKind *kind)
{
    // Returned by reference, so it has to outlive the call.
    static const QMap<QString, QString> none;
    // Filled for all four kinds on the first call, whichever kind is asked for, so the titles stay
    // in the language in force at that moment.
    static const std::array<QMap<QString, QString>, 4> kept = [] {
        std::array<QMap<QString, QString>, 4> tables;
        for (size_t index = 0; index < tables.size(); ++index) {
            // The translated title is the map's key: should two titles of a kind translate alike,
            // the later row replaces the earlier one and only its attribute can be found.
            for (const LabelRow &row : kindKeys()[index].labels)
                tables[index].insert(VLLocalizedString(QString::fromLatin1(row.title), QString::fromLatin1(row.table)),
                    QString::fromLatin1(row.key));
        }
        return tables;
    }();
    const qsizetype index = VLDocumentKindIndex(kind);
    return index < 0 ? none : kept[size_t(index)];
}

QString VLLabelAndPhoneKeys::formatiPhoneSubtitleKey(const VLDocumentKind *kind)
{
    const KindKeys *keys = keysOf(kind);
    return keys ? QString::fromLatin1(keys->subtitleKey) : QString();
}

const QStringList &VLLabelAndPhoneKeys::formatiPhoneKeys(const VLDocumentKind *kind)
{
    static const QStringList none;
    const KindKeys *keys = keysOf(kind);
    return keys ? keys->keys : none;
}

const QStringList &VLLabelAndPhoneKeys::formatiPhoneKeysWide(const VLDocumentKind *kind)
{
    static const QStringList none;
    const KindKeys *keys = keysOf(kind);
    return keys ? keys->wide : none;
}

const QList<VLLabelAndPhoneKeys::MultipleKey> &VLLabelAndPhoneKeys::formatiPhoneKeysMultiple(const VLDocumentKind *kind)
{
    static const QList<MultipleKey> none;
    const KindKeys *keys = keysOf(kind);
    return keys ? keys->multiple : none;
}

QStringList VLLabelAndPhoneKeys::formatiPhoneKeysLine(const VLDocumentKind *kind)
{
    // A copy, since the kept list must stay whole for later callers. For books, five of the 33
    // keys go ("keywords", "locSubjects", "notes", "condition" and "productDescription"), leaving
    // 28 in their order from "isbn" to "locale".
    QStringList line = formatiPhoneKeys(kind);
    const QStringList &wide = formatiPhoneKeysWide(kind);
    line.removeIf([&wide](const QString &key) { return wide.contains(key); });
    return line;
}

VLLabelAndPhoneKeys::PhoneKey VLLabelAndPhoneKeys::formatiPhoneKey(const VLDocumentKind *kind, const QString &key)
{
    // Only the kind and an empty key are refused. A key the kind does not list is still resolved,
    // and may come back with an empty label.
    if (!keysOf(kind) || key.isEmpty())
        return {};
    PhoneKey phoneKey {key, {}};
    // Without a row of its own a key is its own attribute, and its lower-case form finds the
    // label: "dateObtained" looks for "dateobtained". With a row both are replaced: "dateRead"
    // reads "dateUsed" and looks for "dateused".
    QString labelKey = key.toLower();
    QString title;
    for (const PhoneKeyRow &row : phoneKeyRows()) {
        if (key == QLatin1String(row.key)) {
            phoneKey.attributeKey = QString::fromLatin1(row.attributeKey);
            labelKey = QString::fromLatin1(row.labelKey);
            title = QString::fromLatin1(row.title);
            break;
        }
    }
    const QMap<QString, VLHTMLExportTemplate::Entry> &entries = VLHTMLExportTemplate::forKind(kind);
    const auto entry = entries.constFind(labelKey);
    // The template's name wins over the row's title, which is translated only when the entry is
    // missing. With neither, the label is a null string while the attribute key is still filled
    // in, so callers can get a key without a label.
    phoneKey.label = entry != entries.constEnd() ? entry->displayName
        : title.isEmpty()                        ? QString()
                                                 : VLLocalizedString(title);
    return phoneKey;
}
