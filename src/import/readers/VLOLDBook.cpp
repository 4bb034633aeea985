/*
 * Turns one archived book into a dictionary under today's attribute keys. A table pairs each
 * archived key with its new key and its kind, and one loop reads the rows through the coder's
 * typed reads; authors, cover and loan follow through helpers of their own. Defaults are then
 * worked out from what was read, blanks are dropped, and last some values are copied under the
 * keys of other kinds of library. The order matters: the defaults look for keys the loop has set,
 * and the copies are made only from values that were not dropped as blank.
 */
#include "import/readers/VLOLDBook.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

#include "foundation/CalendarCategory.h"
#include "import/readers/VLKeyedUnarchiver.h"
#include "model/VLAttributeKeys.h"

namespace Key = VLAttributeKey;

const QString VLOLDBook::oldOidKey = QStringLiteral("_oldOid");
const QString VLOLDBook::lentToNameKey = QStringLiteral("_lentToName");
const QString VLOLDBook::lentToEmailKey = QStringLiteral("_lentToEmail");
const QString VLOLDBook::dateLentKey = QStringLiteral("_dateLent");
const QString VLOLDBook::dateDueKey = QStringLiteral("_dateDue");
const QString VLOLDBook::imageDataPathKey = QStringLiteral("_imageDataPath");
const QString VLOLDBook::isUserImageKey = QStringLiteral("_isUserImage");

namespace {

// Precision of a date known to its year only, and of a whole date.
constexpr int yearOnly = 2;
constexpr int fullDate = 0;

// Picks the typed read in readRow(). Year and Price are both archived as numbers, but a year
// becomes a date and a price a double.
enum class Kind { Text, Number, Bool, Date, TextArray, Year, Price };

// Where a value is archived, where it goes and how it is read. The date added and the date
// modified have no flag key, so no precision is set for them.
struct KeyRow
{
    const char *archived;
    // Bound by reference, so building the table copies no text; the key is first read when a book
    // is decoded.
    const QString &key;
    Kind kind;
    // The precision key of a date, set with the date.
    const QString *flagKey = nullptr;
};

// The book's keys in the order they are read. The authors, covers and loan follow on their own.
const KeyRow keyRows[] = {
    {"VellOidKey", VLOLDBook::oldOidKey, Kind::Text},
    {"VellGenreKey", Key::genre, Kind::Text},
    {"VellSourceKey", Key::source, Kind::Text},
    {"VellCopiesKey", Key::copies, Kind::Number},
    {"VellLocaleKey", Key::locale, Kind::Text},
    {"VellTitleKey", Key::title, Kind::Text},
    {"VellPriceKey", Key::price, Kind::Price},
    {"VellPriceLocaleKey", Key::priceLocale, Kind::Text},
    {"VellPricePaidKey", Key::pricePaid, Kind::Price},
    {"VellPricePaidLocaleKey", Key::pricePaidLocale, Kind::Text},
    {"VellYearKey", Key::datePublished, Kind::Year, &Key::datePublishedBitFlag},
    {"VellOriginalYearKey", Key::originalDatePublished, Kind::Year, &Key::originalDatePublishedBitFlag},
    {"VellEditionKey", Key::format, Kind::Text},
    {"VellLanguageKey", Key::language, Kind::Text},
    {"VellOriginalLanguageKey", Key::originalLanguage, Kind::Text},
    {"VellReadFlagKey", Key::usedFlag, Kind::Bool},
    {"VellDateReadKey", Key::dateUsed, Kind::Date, &Key::dateUsedBitFlag},
    {"VellRatingKey", Key::rating, Kind::Number},
    {"VellNotesKey", Key::notes, Kind::Text},
    {"VellConditionKey", Key::condition, Kind::Text},
    {"VellProductDescriptionKey", Key::productDescription, Kind::Text},
    {"VellSignedFlagKey", Key::signedFlag, Kind::Bool},
    {"VellOwnedFlagKey", Key::ownedFlag, Kind::Bool},
    {"VellLocationKey", Key::location, Kind::Text},
    {"VellSeriesKey", Key::series, Kind::Text},
    {"VellLockedFlagKey", Key::lockedFlag, Kind::Bool},
    {"VellDateAddedKey", Key::dateAdded, Kind::Date},
    {"VellDateModifiedKey", Key::dateModified, Kind::Date},
    {"VellKeywordsKey", Key::keywords, Kind::TextArray},
    {"VellDateObtainedKey", Key::dateObtained, Kind::Date, &Key::dateObtainedBitFlag},
    {"VellIsbnKey", Key::isbn, Kind::Text},
    {"VellLccnKey", Key::lccn, Kind::Text},
    {"VellPagesKey", Key::pages, Kind::Number},
    {"VellPublisherKey", Key::publisher, Kind::Text},
    {"VellSubjectsKey", Key::locSubjects, Kind::TextArray},
    {"VellLocClassificationKey", Key::locClassification, Kind::Text},
    {"VellDeweyClassNumberKey", Key::deweyClassNumber, Kind::Text},
    // Kept by the first version as typed; both are texts today.
    {"VellVolumeNumberKey", Key::volumeNumber, Kind::Text},
    {"VellEditionNumberKey", Key::editionNumber, Kind::Text},
    {"VellPlacePublishedKey", Key::placePublished, Kind::Text},
};

// Tried in this order, and the first that holds data wins. The user's image must stay first, since
// readCover() tells it by its place.
const char *const coverKeys[] = {"VellImageUserKey", "VellImageLargeKey", "VellImageMediumKey", "VellImageSmallKey"};
const char *const coverUrlKeys[] = {"VellImageLargeUrlKey", "VellImageMediumUrlKey", "VellImageSmallUrlKey"};

// An invalid answer means that the key is absent or its value does not fit; the caller then sets
// neither the key nor its precision.
QVariant readRow(VLKeyedUnarchiver &coder, const KeyRow &row)
{
    const QString archived = QString::fromLatin1(row.archived);
    switch (row.kind) {
    case Kind::Text:
        return coder.decodeTextForKey(archived);
    case Kind::Number:
        return coder.decodeNumberForKey(archived);
    case Kind::Bool:
        return coder.decodeBoolForKey(archived);
    case Kind::Date:
        return coder.decodeDateForKey(archived);
    case Kind::TextArray:
        return coder.decodeTextArrayForKey(archived);
    case Kind::Price: {
        const QVariant number = coder.decodeNumberForKey(archived);
        return number.isValid() ? QVariant(number.toDouble()) : QVariant();
    }
    case Kind::Year: {
        const QVariant year = coder.decodeNumberForKey(archived);
        // A year of 0 or 12000 gives nothing, so the book gets neither the date nor its precision.
        if (!year.isValid() || year.toDouble() < 1.0 || year.toDouble() > 9999.0)
            return {};
        // The cast drops a fraction, so 1965.7 asks for the year 1965. The caller marks the date
        // as yearOnly, since the archive gives no month or day.
        return VLCategory::dateInMiddleOfYear(VLCategory::gregorianCalendar(), qint64(year.toDouble()));
    }
    }
    return {};
}

// Only a text can be blank: the number 0 and the flag false are values and stay in the book.
bool isBlank(const QVariant &value)
{
    return value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

// A variant tells QStringList and QVariantList apart, so each type needs its own test.
bool isEmptyArray(const QVariant &value)
{
    return (value.typeId() == QMetaType::QStringList && value.toStringList().isEmpty())
        || (value.typeId() == QMetaType::QVariantList && value.toList().isEmpty());
}

// An absent key gives an invalid variant, whose text is empty, so absent and blank both answer
// false.
bool hasText(const QVariantMap &book, const QString &key)
{
    return !book.value(key).toString().trimmed().isEmpty();
}

// Joins two arrays by position: the authors "A", "", "B" with the types "x", "y", "z" give A with
// x and B with z. A blank name is skipped only inside the loop, since removing it beforehand would
// shift the types after it.
QVariantList authorRoleDicts(VLKeyedUnarchiver &coder)
{
    const QStringList authors = coder.decodeTextArrayForKey(QStringLiteral("VellAuthorsKey")).toStringList();
    const QStringList types = coder.decodeTextArrayForKey(QStringLiteral("VellAuthorTypesKey")).toStringList();
    QVariantList dictionaries;
    for (qsizetype index = 0; index < authors.size(); ++index) {
        if (authors.at(index).trimmed().isEmpty())
            continue;
        QVariantMap author {{Key::name, authors.at(index)}};
        // There may be fewer types than authors; an author past their end, or with a blank type,
        // gets no role key.
        if (index < types.size() && !types.at(index).trimmed().isEmpty())
            author.insert(Key::role, types.at(index));
        dictionaries.append(author);
    }
    return dictionaries;
}

void readCover(VLKeyedUnarchiver &coder, QVariantMap &book)
{
    for (const char *coverKey : coverKeys) {
        // Absent data comes out as empty bytes, which sends the loop on to the next image.
        const QByteArray bytes = coder.decodeDataForKey(QString::fromLatin1(coverKey)).toByteArray();
        if (bytes.isEmpty())
            continue;
        const QString path = coder.writeCoverFile(bytes);
        // Without a path there is no file to name, so the book gets no cover keys; the remaining
        // images are not tried.
        if (path.isEmpty())
            return;
        book.insert(VLOLDBook::imageDataPathKey, path);
        // Compares pointers, not texts: coverKey is a copy of an element of coverKeys, so only the
        // first entry gives true.
        book.insert(VLOLDBook::isUserImageKey, coverKey == coverKeys[0]);
        // Reached only once a cover is written, so an address is never set without a file. The
        // first address that is not empty is taken, whichever image was stored.
        for (const char *urlKey : coverUrlKeys) {
            const QVariant url = coder.decodeTextForKey(QString::fromLatin1(urlKey));
            if (!url.toString().isEmpty()) {
                book.insert(Key::imageUrl, url);
                break;
            }
        }
        return;
    }
}

// Moves the loan to the importer's own keys. The nested object goes through its own reader, which
// answers a dictionary here because books are read only in the full mode.
void readLoan(VLKeyedUnarchiver &coder, QVariantMap &book)
{
    const QVariant loan = coder.decodeObjectForKey(QStringLiteral("VellLendingContextKey"));
    // An archived plain dictionary would pass this test too, so the type of each value is checked
    // again below.
    if (loan.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap values = loan.toMap();
    const struct
    {
        const QString &from;
        const QString &to;
        bool isDate;
    } loanKeys[] = {
        {Key::lentToName, VLOLDBook::lentToNameKey, false},
        {Key::lentToEmail, VLOLDBook::lentToEmailKey, false},
        {Key::dateLent, VLOLDBook::dateLentKey, true},
        {Key::dateDue, VLOLDBook::dateDueKey, true},
    };
    for (const auto &loanKey : loanKeys) {
        // An absent value is invalid and matches neither type, so its key is left unset.
        const QVariant value = values.value(loanKey.from);
        const bool fits
            = loanKey.isDate ? value.typeId() == QMetaType::QDateTime : value.typeId() == QMetaType::QString;
        if (fits)
            book.insert(loanKey.to, value);
    }
}

} // namespace

// Counting answers before any key is read, so no cover is written. A full read always answers a
// dictionary: a book with no keys still gets its two dates and its locked, owned and used flags.
QVariant VLOLDBook::initWithCoder(VLKeyedUnarchiver &coder)
{
    if (!coder.shouldUnarchiveFully())
        return QVariant::fromValue(VLKeyedArchivePlaceholder {QStringLiteral("VLBook")});

    QVariantMap book;
    for (const KeyRow &row : keyRows) {
        const QVariant value = readRow(coder, row);
        if (!value.isValid())
            continue;
        book.insert(row.key, value);
        // Only a row with a valid value comes this far, so a precision is never set without its
        // date.
        if (row.flagKey)
            book.insert(*row.flagKey, row.kind == Kind::Year ? yearOnly : fullDate);
    }
    // The first version wrote the kingdom's code as the kingdom's people do.
    if (book.value(Key::locale) == QVariant(QStringLiteral("UK")))
        book.insert(Key::locale, QStringLiteral("GB"));
    if (!book.contains(Key::lockedFlag))
        book.insert(Key::lockedFlag, false);
    // Each date is filled on its own with the moment of reading; one that was archived is kept.
    for (const QString &key : {Key::dateAdded, Key::dateModified}) {
        if (!book.contains(key))
            book.insert(key, QDateTime::currentDateTime());
    }

    // Without an archived flag, ownership is inferred. A price paid counts even when it is 0, but
    // a source of spaces alone does not, as blanks are still in the map at this point.
    if (!book.contains(Key::ownedFlag)) {
        book.insert(Key::ownedFlag,
            book.contains(Key::dateObtained) || book.contains(Key::pricePaid) || hasText(book, Key::source)
                || hasText(book, Key::location));
    }
    // A date of use implies the flag only when none was archived; an archived false stays false
    // beside a date.
    if (!book.contains(Key::usedFlag))
        book.insert(Key::usedFlag, book.contains(Key::dateUsed));

    if (const QVariantList authors = authorRoleDicts(coder); !authors.isEmpty())
        book.insert(Key::authorRoleDicts, authors);
    readCover(coder, book);
    // Must run before the loop below, which also drops a blank borrower's name or e-mail.
    readLoan(coder, book);

    // Dates were checked as they were read; what is left of a blank is dropped here.
    for (auto entry = book.begin(); entry != book.end();) {
        // erase() answers the entry after the removed one, so only the other branch steps forward.
        if (isBlank(*entry) || isEmptyArray(*entry))
            entry = book.erase(entry);
        else
            ++entry;
    }

    // A book library may be imported into a library of another kind, which reads these keys.
    if (book.contains(Key::isbn))
        book.insert(Key::asin, book.value(Key::isbn));
    if (book.contains(Key::publisher)) {
        book.insert(Key::label, book.value(Key::publisher));
        book.insert(Key::studio, book.value(Key::publisher));
    }
    // The artists take over the authors with their roles, and their names are also listed alone in
    // the same order.
    if (book.contains(Key::authorRoleDicts)) {
        const QVariantList authors = book.value(Key::authorRoleDicts).toList();
        book.insert(Key::artistRoleDicts, authors);
        QStringList names;
        for (const QVariant &author : authors)
            names.append(author.toMap().value(Key::name).toString());
        book.insert(Key::artists, names);
    }
    return book;
}
