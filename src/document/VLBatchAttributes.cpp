/*
 * Answers from fixed tables which attributes can be edited on several items, cleared or
 * backfilled, and what a kind calls its generic attributes. VLDocumentKindIndex turns the kind
 * into a position from 0 to 3, and a negative one selects the fallback: the common attributes, an
 * empty list or a null string. The arrays of four are matched to the kind by position alone, so
 * each must keep the order books, music, movies, comics.
 */
#include "document/VLBatchAttributes.h"

#include <QSet>
#include <array>

#include "document/VLDocumentKindIndex.h"
#include "model/VLAttributeKeys.h"

namespace {

namespace Key = VLAttributeKey;
using Entry = VLBatchAttributes::MultipleEditEntry;
using Type = Entry::Type;

// The key is a reference, so a row must name a constant that outlives the static tables; a
// temporary string would dangle.
struct EditRow
{
    const QString &key;
    Type type;
};

// append keeps this order, so in the lists given out lentOutFlag comes before the loan's name,
// e-mail and dates.
const QList<EditRow> &commonEditRows()
{
    // Each partial date is followed by its precision, which the sheet gathers as one value.
    static const QList<EditRow> rows = {
        {Key::copies, Type::Object},
        {Key::genre, Type::Object},
        {Key::source, Type::Object},
        {Key::location, Type::Object},
        {Key::language, Type::Object},
        {Key::originalLanguage, Type::Object},
        {Key::series, Type::Object},
        {Key::format, Type::Object},
        {Key::locale, Type::Object},
        {Key::priceLocale, Type::Object},
        {Key::pricePaidLocale, Type::Object},
        {Key::dateObtained, Type::Date},
        {Key::dateObtainedBitFlag, Type::Object},
        {Key::dateUsed, Type::Date},
        {Key::dateUsedBitFlag, Type::Object},
        {Key::datePublished, Type::Date},
        {Key::datePublishedBitFlag, Type::Object},
        {Key::originalDatePublished, Type::Date},
        {Key::originalDatePublishedBitFlag, Type::Object},
        {Key::signedFlag, Type::Boolean},
        {Key::ownedFlag, Type::Boolean},
        {Key::usedFlag, Type::Boolean},
        {Key::lentOutFlag, Type::Boolean},
        {Key::keywords, Type::FlatArray},
        {Key::rating, Type::Rating},
        {Key::lentToName, Type::Object},
        {Key::lentToEmail, Type::Object},
        {Key::dateLent, Type::Date},
        {Key::dateDue, Type::Date},
    };
    return rows;
}

// Books, music, movies, comics.
const std::array<QList<EditRow>, 4> &kindEditRows()
{
    static const std::array<QList<EditRow>, 4> rows = {{
        {{Key::placePublished, Type::Object}, {Key::publisher, Type::Object}, {Key::authors, Type::Array},
            {Key::locSubjects, Type::Array}},
        {{Key::label, Type::Object}, {Key::artists, Type::Array}, {Key::tracks, Type::Array}},
        {{Key::studio, Type::Object}, {Key::audienceRating, Type::Object}, {Key::aspectRatio, Type::Object},
            {Key::regionCode, Type::Object}, {Key::directors, Type::Array}},
        {{Key::publisher, Type::Object}, {Key::grade, Type::Object}, {Key::artists, Type::Array},
            {Key::characters, Type::Array}, {Key::stories, Type::Array}, {Key::issueCount, Type::Object}},
    }};
    return rows;
}

// The lists that use this key copy it when they are first asked for, so they must not be asked for
// while the program's globals are still being set up.
const QString cover = QStringLiteral("cover");

// Additions only: clearableAttributes joins them to the common keys.
const std::array<QStringList, 4> &kindClearableKeys()
{
    static const std::array<QStringList, 4> keys = {{
        {Key::authors, Key::deweyClassNumber, Key::isbn, Key::lccn, Key::locClassification, Key::locSubjects,
            Key::pages, Key::placePublished, Key::publisher},
        {Key::artists, Key::asin, Key::label, Key::tracks, Key::upc},
        {Key::directors, Key::actorRoles, Key::asin, Key::studio, Key::upc, Key::audienceRating, Key::aspectRatio,
            Key::regionCode},
        {Key::artists, Key::characters, Key::stories, Key::gcdn, Key::cbdbn, Key::isbn, Key::publisher, Key::grade,
            Key::upc, Key::pages, Key::issueNumber, Key::issueCount},
    }};
    return keys;
}

// Unlike the clearable keys these are complete lists, since backfillableAttributes adds nothing to
// them. That is why title, price, format and the cover stand in all four.
const std::array<QStringList, 4> &kindBackfillableKeys()
{
    static const std::array<QStringList, 4> keys = {{
        {Key::authors, cover, Key::productDescription, Key::datePublished, Key::deweyClassNumber, Key::editionNumber,
            Key::format, Key::language, Key::lccn, Key::locClassification, Key::locSubjects, Key::originalLanguage,
            Key::pages, Key::price, Key::placePublished, Key::publisher, Key::series, Key::title, Key::volumeNumber},
        {Key::asin, Key::artists, cover, Key::datePublished, Key::productDescription, Key::format, Key::label,
            Key::numberOfMedia, Key::price, Key::title, Key::tracks, Key::upc},
        {Key::asin, Key::directors, Key::actorRoles, cover, Key::datePublished, Key::originalDatePublished,
            Key::productDescription, Key::format, Key::studio, Key::price, Key::title, Key::upc, Key::audienceRating,
            Key::aspectRatio, Key::regionCode, Key::duration, Key::numberOfMedia},
        {Key::artists, Key::characters, Key::datePublished, Key::stories, cover, Key::productDescription, Key::format,
            Key::issueNumber, Key::pages, Key::price, Key::publisher, Key::series, Key::title},
    }};
    return keys;
}

// The generic keys that a kind words its own way, in the order they are compared, and each kind's
// word (books, music, movies, comics).
struct DisplayKeyRow
{
    const QString &key;
    // Plain Latin-1 literals, picked by the kind's position: usedFlag at position 1, music, gives
    // "listenedFlag".
    std::array<const char *, 4> words;
};

const std::array<DisplayKeyRow, 4> &displayKeyRows()
{
    static const std::array<DisplayKeyRow, 4> rows = {{
        {Key::usedFlag, {"readFlag", "listenedFlag", "viewedFlag", "readFlag"}},
        {Key::dateUsed, {"dateRead", "dateListened", "dateViewed", "dateRead"}},
        {Key::datePublished, {"datePublished", "dateReleased", "dateReleased", "datePublished"}},
        {Key::originalDatePublished,
            {"originalDatePublished", "originalDateReleased", "originalDateReleased", "originalDatePublished"}},
    }};
    return rows;
}

void append(QList<Entry> &entries, const QList<EditRow> &rows)
{
    for (const EditRow &row : rows) {
        // The set and the agreement keep their defaults here; the edit model resets both in its
        // own copy before it gathers.
        Entry entry;
        entry.key = row.key;
        entry.type = row.type;
        entries += entry;
    }
}

} // namespace

QString VLBatchAttributes::MultipleEditEntry::typeWord() const
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when a type is added. The return after the switch serves only a value outside the
    // enumeration.
    switch (type) {
    case Type::Object:
        return QStringLiteral("object");
    case Type::Date:
        return QStringLiteral("date");
    case Type::Boolean:
        return QStringLiteral("boolean");
    case Type::Rating:
        return QStringLiteral("rating");
    case Type::Array:
        return QStringLiteral("array");
    case Type::FlatArray:
        return QStringLiteral("flatArray");
    }
    return {};
}

QList<Entry> VLBatchAttributes::commonMultipleEditableAttributes()
{
    QList<Entry> entries;
    append(entries, commonEditRows());
    return entries;
}

const QList<Entry> &VLBatchAttributes::multipleEditableAttributes(const VLDocumentKind *kind)
{
    // Both statics are built once, on the first call, and live until the program ends, so the
    // returned reference stays valid. The entries are shared by all callers, who need a copy to
    // gather values in.
    static const QList<Entry> common = commonMultipleEditableAttributes();
    static const std::array<QList<Entry>, 4> kept = [] {
        std::array<QList<Entry>, 4> lists;
        for (size_t index = 0; index < lists.size(); ++index) {
            // Each kind's list starts with the common rows and its own follow, so the common part
            // has the same order in all four.
            lists[index] = commonMultipleEditableAttributes();
            append(lists[index], kindEditRows()[index]);
        }
        return lists;
    }();
    const qsizetype index = VLDocumentKindIndex(kind);
    return index < 0 ? common : kept[size_t(index)];
}

QStringList VLBatchAttributes::commonClearableAttributes()
{
    return {Key::condition, cover, Key::dateDue, Key::dateLent, Key::datePublished, Key::originalDatePublished,
        Key::productDescription, Key::format, Key::lentToEmail, Key::lentToName, Key::notes, Key::price, Key::pricePaid,
        Key::series, Key::title};
}

QStringList VLBatchAttributes::clearableAttributes(const VLDocumentKind *kind)
{
    const qsizetype index = VLDocumentKindIndex(kind);
    if (index < 0)
        return commonClearableAttributes();
    const QStringList common = commonClearableAttributes();
    // The set keeps a key that stands in both lists from appearing twice, but its order is
    // unspecified, so callers must not rely on the order of the answer. For books, 15 common keys
    // and 9 of their own give 24.
    QSet<QString> keys(common.cbegin(), common.cend());
    for (const QString &key : kindClearableKeys()[size_t(index)])
        keys.insert(key);
    return keys.values();
}

QStringList VLBatchAttributes::backfillableAttributes(const VLDocumentKind *kind)
{
    const qsizetype index = VLDocumentKindIndex(kind);
    // Without a known kind nothing can be backfilled, as there is no common list to fall back on.
    return index < 0 ? QStringList() : kindBackfillableKeys()[size_t(index)];
}

QString VLBatchAttributes::displayAttributeKeyForKey(const VLDocumentKind *kind, const QString &key)
{
    const qsizetype index = VLDocumentKindIndex(kind);
    // A null string answers both an unknown kind and a null key, so a caller cannot tell the two
    // apart.
    if (index < 0 || key.isNull())
        return {};
    for (const DisplayKeyRow &row : displayKeyRows()) {
        if (row.key == key)
            return QString::fromLatin1(row.words[size_t(index)]);
    }
    // A key without a row of its own is worded alike for every kind and comes back unchanged, as
    // genre does.
    return key;
}
