/*
 * Finds a PD catalogue, kept either as a database or as a property list, and turns its entries
 * into library records. find() settles the folder and the file, and the Location it returns goes
 * to count() and read(), where the ending of the file name picks the format. For a database, all
 * entries are read first, then the tracks or credits, which are joined to them by the entry's
 * primary key. For a property list, the whole file is parsed and each dictionary is copied key by
 * key through an EntryReader. Both ways end by reading the entry's cover from the covers folder
 * beside the catalogue.
 */
#include "import/readers/VLImportPDCatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

#include "foundation/StringCategory.h"
#include "import/readers/VLImportRecordValues.h"
#include "import/VLImportSourceLocations.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLPropertyList.h"
#include "platform/store/VLStoreQuery.h"

namespace {

using Row = VLStoreQuery::Row;
using Record = VLImportRecord;
using Reading = VLImportReading;
namespace Values = VLImportRecordValues;

// The entry's primary key, by which readStore() finds its tracks and cast.
const QString importOidKey = QStringLiteral("_importOid");
// The path of the entry's cover, worked out with the record and read once the parts are joined.
const QString imagePathKey = QStringLiteral("_imagePath");
const QString book = QStringLiteral("Book");
const QString album = QStringLiteral("Album");
const QString movie = QStringLiteral("Movie");
const QString coverSuffix = QStringLiteral(".jpg");
constexpr int highestRating = 5;

QString sourceValue(const char *key)
{
    return VLImportSourceLocations::value(QStringLiteral("PD"), QString::fromLatin1(key));
}

QString coversFolder(const QString &folder)
{
    return QDir(folder).filePath(sourceValue("coversFolderName"));
}

// Serves both formats. Amount and currency are written together, or neither is when the text gives
// no price.
void setPrice(QVariantMap &record, const QString &text, const QString &amountKey, const QString &currencyKey)
{
    if (const std::optional<Values::Price> price = Values::price(text)) {
        record.insert(amountKey, price->amount);
        record.insert(currencyKey, price->currency);
    }
}

// --- The store ---------------------------------------------------------------------------------------

// The column's date, with its precision flag set to a full date where the key has one.
void setDate(
    QVariantMap &record, const Row &row, const QString &column, const QString &key, const QString &flagKey = {})
{
    Values::setReferenceDate(record, row.text(column), key, flagKey);
}

void setNames(QVariantMap &record, const Row &row, const QString &column, const QString &key)
{
    if (const std::optional<QString> text = row.text(column)) {
        // A column that yields no name leaves the key unset instead of storing an empty list.
        if (const QStringList names = Values::names(*text, u','); !names.isEmpty())
            record.insert(key, names);
    }
}

// A count that cannot be negative: kept only from 0 up.
void setCount(QVariantMap &record, const Row &row, const QString &column, const QString &key)
{
    if (const std::optional<QString> text = row.text(column)) {
        // 0 is kept as a real value, while "-3" writes nothing.
        if (const int value = Values::leadingInteger(*text); value >= 0)
            record.insert(key, value);
    }
}

// Builds the record of one ZENTRY row. Text columns are copied only where the row has a value,
// whereas the primary key and the signed flag are set for every row. The item type chooses the
// date columns and the block of fields special to the kind. The tracks and the cast are not in
// this row; readStore() adds them later.
QVariantMap entryRecord(const Row &row, const QString &itemType, const QString &folder)
{
    QVariantMap record {{importOidKey, row.integer(QStringLiteral("z_pk"))}};
    if (const std::optional<QString> uid = row.text(QStringLiteral("zuid"))) {
        // The cover file is named after the entry's uid with ".jpg" added. An empty path is not
        // stored.
        if (const QString path = Values::coverPath(coversFolder(folder), *uid, coverSuffix); !path.isEmpty())
            record.insert(imagePathKey, path);
    }
    const auto text = [&](const char *column, const QString &key) {
        if (const std::optional<QString> value = row.text(QString::fromLatin1(column)))
            record.insert(key, *value);
    };
    text("zisbn", VLAttributeKey::isbn);
    text("zlccn", VLAttributeKey::lccn);
    text("zasin", VLAttributeKey::asin);
    text("zupc", VLAttributeKey::upc);
    text("zcondition", VLAttributeKey::condition);
    text("zgenre", VLAttributeKey::genre);
    text("zlocation", VLAttributeKey::location);
    text("zcomments", VLAttributeKey::notes);
    text("zsummary", VLAttributeKey::productDescription);
    // "7" becomes 5 and "-1" becomes 0; an entry without a rating gets no rating key at all.
    if (const std::optional<QString> rating = row.text(QStringLiteral("zrating")))
        record.insert(VLAttributeKey::rating, std::clamp(Values::leadingInteger(*rating), 0, highestRating));
    text("zseries", VLAttributeKey::series);
    record.insert(VLAttributeKey::signedFlag, row.integer(QStringLiteral("zsigned")) == 1);
    text("zpurchasedat", VLAttributeKey::source);
    text("ztitle", VLAttributeKey::title);
    setDate(record, row, QStringLiteral("zdateadded"), VLAttributeKey::dateAdded);
    setDate(record, row, QStringLiteral("zdatepurchasedon"), VLAttributeKey::dateObtained,
        VLAttributeKey::dateObtainedBitFlag);
    setDate(record, row, QStringLiteral("zreleasedate"), VLAttributeKey::datePublished,
        VLAttributeKey::datePublishedBitFlag);
    // The date of first publication and the date of last use stand in a different column for each
    // kind, while the record keys are the same.
    static const QHash<QString, QString> originalColumns = {{book, QStringLiteral("zcopyright")},
        {album, QStringLiteral("zoriginalreleasedate")}, {movie, QStringLiteral("ztheatrical")}};
    static const QHash<QString, QString> usedColumns = {{book, QStringLiteral("zlastread")},
        {album, QStringLiteral("zlastplayed")}, {movie, QStringLiteral("zlastseen")}};
    setDate(record, row, originalColumns.value(itemType), VLAttributeKey::originalDatePublished,
        VLAttributeKey::originalDatePublishedBitFlag);
    // A movie without a theatrical date takes its release date as the original one. The precision
    // flag is copied along, so that it still describes the date next to it. This has to come after
    // both dates have been set.
    if (itemType == movie && record.contains(VLAttributeKey::datePublished)
        && !record.contains(VLAttributeKey::originalDatePublished)) {
        record.insert(VLAttributeKey::originalDatePublished, record.value(VLAttributeKey::datePublished));
        record.insert(VLAttributeKey::originalDatePublishedBitFlag, record.value(VLAttributeKey::datePublishedBitFlag));
    }
    setDate(record, row, usedColumns.value(itemType), VLAttributeKey::dateUsed, VLAttributeKey::dateUsedBitFlag);
    if (const std::optional<QString> price = row.text(QStringLiteral("zprice")))
        setPrice(record, *price, VLAttributeKey::price, VLAttributeKey::priceLocale);
    if (const std::optional<QString> paid = row.text(QStringLiteral("zpaid")))
        setPrice(record, *paid, VLAttributeKey::pricePaid, VLAttributeKey::pricePaidLocale);

    if (itemType == book) {
        text("zdewey", VLAttributeKey::deweyClassNumber);
        text("zedition", VLAttributeKey::editionNumber);
        text("zformat", VLAttributeKey::format);
        setCount(record, row, QStringLiteral("zpages"), VLAttributeKey::pages);
        text("zplacepublished", VLAttributeKey::placePublished);
        text("zpublisher", VLAttributeKey::publisher);
        // The four columns go in the order author, editor, illustrator, translator, the same order
        // propertyListRecord() uses; the two calls must stay alike.
        const QVariantList authors = Values::authorRoleDictionaries(
            {row.text(QStringLiteral("zauthor")), row.text(QStringLiteral("zeditor")),
                row.text(QStringLiteral("zillustrator")), row.text(QStringLiteral("ztranslator"))},
            u',');
        if (!authors.isEmpty())
            record.insert(VLAttributeKey::authorRoleDicts, authors);
        // Subjects are split on line breaks, not commas, so a heading such as "Lincoln, Abraham"
        // stays whole.
        if (const std::optional<QString> subjects = row.text(QStringLiteral("zsubjects"))) {
            if (const QStringList lines = Values::names(*subjects, u'\n'); !lines.isEmpty())
                record.insert(VLAttributeKey::locSubjects, lines);
        }
    } else if (itemType == album) {
        text("zlabel", VLAttributeKey::label);
        setNames(record, row, QStringLiteral("zartist"), VLAttributeKey::artists);
    } else if (itemType == movie) {
        text("zaspectratio", VLAttributeKey::aspectRatio);
        text("zrated", VLAttributeKey::audienceRating);
        setCount(record, row, QStringLiteral("zduration"), VLAttributeKey::duration);
        text("zregion", VLAttributeKey::regionCode);
        text("zstudio", VLAttributeKey::studio);
        text("zmedia", VLAttributeKey::format);
        setNames(record, row, QStringLiteral("zdirector"), VLAttributeKey::directors);
    }
    if (itemType == album || itemType == movie) {
        const std::optional<QString> discs = row.text(QStringLiteral("zdiscs"));
        // Albums and movies have at least one disc: a missing column and "0" both give 1, and "3"
        // stays 3.
        record.insert(VLAttributeKey::numberOfMedia, std::max(discs ? Values::leadingInteger(*discs) : 1, 1));
    }

    // A blank name writes no borrower. The loan dates below do not depend on the name and are set
    // on their own.
    if (const std::optional<QString> borrower = row.text(QStringLiteral("zborrowedby"));
        borrower && VLCategory::containsNonWhitespace(*borrower))
        record.insert(VLAttributeKey::lentToName, *borrower);
    setDate(record, row, QStringLiteral("zborrowedon"), VLAttributeKey::dateLent);
    setDate(record, row, QStringLiteral("zduedate"), VLAttributeKey::dateDue);
    return record;
}

// A track or a credit of an entry, with its place among the entry's.
struct Part
{
    int position = 0;
    QVariantMap fields;
};

// The tracks or the cast of each entry, in the order of their positions.
bool readParts(VLStoreQuery &query, const QString &sql, bool withRole, QHash<int, QList<Part>> &parts)
{
    // Collects the parts of every entry in one pass over the table, grouped by entry, so
    // readStore() needs no query per entry.
    const bool read = query.forEachRow(sql, [&](const Row &row) {
        const std::optional<QString> entry = row.text(QStringLiteral("zentry"));
        // A part that names no entry cannot be joined to one and is passed over.
        if (!entry)
            return;
        Part part {row.integer(QStringLiteral("zposition")), {}};
        if (const std::optional<QString> name = row.text(QStringLiteral("zname")))
            part.fields.insert(VLAttributeKey::name, *name);
        // The role is kept only when the caller asks for it, as it does for credits but not for
        // tracks.
        if (const std::optional<QString> role = row.text(QStringLiteral("zrole")); withRole && role)
            part.fields.insert(VLAttributeKey::role, *role);
        // The first part of an entry creates its list; later ones are appended in row order.
        parts[Values::leadingInteger(*entry)].append(part);
    });
    // Rows arrive in no stated order, so each list is sorted here. The sort is stable: positions
    // 2, 1, 1 come out as 1, 1, 2, with the two equal ones still in row order.
    for (QList<Part> &list : parts)
        std::stable_sort(
            list.begin(), list.end(), [](const Part &one, const Part &other) { return one.position < other.position; });
    return read;
}

// Reads the entries, then the parts that belong to the kind, and joins them in memory. The
// statement does not filter by kind, so every row of ZENTRY becomes a record and the item type
// only decides how the row is read.
Reading readStore(const VLImportPDCatalogue::Location &location, const QString &itemType)
{
    Reading reading;
    VLStoreQuery query(location.filePath);
    QList<QVariantMap> entries;
    QHash<int, QList<Part>> tracks, cast;
    bool read = query.forEachRow(QStringLiteral("SELECT * FROM ZENTRY"),
        [&](const Row &row) { entries.append(entryRecord(row, itemType, location.folderPath)); });
    // Each further table is read only while everything before it succeeded, so no other statement
    // runs between a failed pass and the call to failure().
    if (read && itemType == album)
        read = readParts(query, QStringLiteral("SELECT * FROM ZTRACK"), false, tracks);
    if (read && itemType == movie)
        read = readParts(query, QStringLiteral("SELECT * FROM ZCREDIT"), true, cast);
    // A failure in any table drops the entries already read; the result then holds the reason and
    // no records.
    if (!read) {
        reading.failure = query.failure();
        return reading;
    }
    for (QVariantMap &entry : entries) {
        const int oid = entry.value(importOidKey).toInt();
        // An entry without rows in ZTRACK is not found here and gets no track key.
        if (const auto found = tracks.constFind(oid); found != tracks.cend()) {
            QStringList names;
            for (const Part &track : *found) {
                // Tracks are stored as bare names, so one without a name is left out and the
                // others move up.
                if (track.fields.contains(VLAttributeKey::name))
                    names.append(track.fields.value(VLAttributeKey::name).toString());
            }
            entry.insert(VLAttributeKey::tracks, names);
        }
        if (const auto found = cast.constFind(oid); found != cast.cend()) {
            QVariantList actors;
            // A credit goes in as a whole dictionary, with its name and role where the row had
            // them.
            for (const Part &credit : *found)
                actors.append(credit.fields);
            entry.insert(VLAttributeKey::actorRoleDicts, actors);
        }
        // An entry without a stored path passes an empty one to readCover().
        reading.records.append({entry, Values::readCover(entry.value(imagePathKey).toString())});
    }
    return reading;
}

// --- The property list -------------------------------------------------------------------------------

// A text value as it stands; a number becomes its text. Anything else is no text.
std::optional<QString> plainText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // 15 significant digits are as many as a double carries faithfully: 19.99 gives "19.99"
        // without a binary tail, while the default of 6 digits would round 12345.67 to 12345.7.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return std::nullopt;
    }
}

// An integer, or a text that begins with one.
std::optional<int> integerOf(const QVariant &value)
{
    // Allows leading white space and a sign before the first digit. " +12 pages" passes, while
    // "about 12" does not and gives no value instead of a made-up number.
    static const QRegularExpression numeric(QStringLiteral("^\\s*[+-]?\\d"));
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
        // Numbers go through their text so that leadingInteger() produces the int for them as it
        // does for texts.
        return Values::leadingInteger(QString::number(value.toLongLong()));
    case QMetaType::QString:
        if (numeric.match(value.toString()).hasMatch())
            return Values::leadingInteger(value.toString());
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<QDateTime> dateOf(const QVariant &value)
{
    // Only a real date value counts; a text that looks like a date is refused.
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid())
        return std::nullopt;
    return value.toDateTime();
}

// Copies values from one property list dictionary into a record, with one method for each kind of
// treatment. A missing key, or a value of an unsuitable type, leaves the record untouched. So when
// two calls write the same record key, the later one wins only if it has a value, and
// propertyListRecord() builds its fallbacks on that.
class EntryReader
{
public:
    EntryReader(const QVariantMap &entry, QVariantMap &record)
        : m_entry(entry)
        , m_record(record)
    {
    }

    // A missing key gives an invalid QVariant, which the three conversions turn into no value.
    std::optional<QString> text(const char *key) const { return plainText(m_entry.value(QString::fromLatin1(key))); }
    std::optional<int> integer(const char *key) const { return integerOf(m_entry.value(QString::fromLatin1(key))); }
    std::optional<QDateTime> date(const char *key) const { return dateOf(m_entry.value(QString::fromLatin1(key))); }

    // A text of white space alone still writes the key, with an empty string.
    void trimmed(const char *key, const QString &recordKey)
    {
        if (const std::optional<QString> value = text(key))
            m_record.insert(recordKey, VLCategory::stringByTrimmingWhitespace(*value));
    }
    // For values kept exactly as the file has them, white space included.
    void unchanged(const char *key, const QString &recordKey)
    {
        if (const std::optional<QString> value = text(key))
            m_record.insert(recordKey, *value);
    }
    void number(const char *key, const QString &recordKey)
    {
        if (const std::optional<int> value = integer(key))
            m_record.insert(recordKey, *value);
    }
    void dated(const char *key, const QString &recordKey, const QString &flagKey = {})
    {
        if (const std::optional<QDateTime> value = date(key)) {
            m_record.insert(recordKey, *value);
            // 0 marks a date known to the day. Keys without a precision flag of their own leave
            // flagKey empty.
            if (!flagKey.isEmpty())
                m_record.insert(flagKey, 0);
        }
    }
    void names(const char *key, const QString &recordKey)
    {
        // The key is written whenever the text exists, even if no name is found in it, unlike
        // setNames() for the database.
        if (const std::optional<QString> value = text(key))
            m_record.insert(recordKey, Values::names(*value, u','));
    }
    void priced(const char *key, const QString &amountKey, const QString &currencyKey)
    {
        if (const std::optional<QString> value = text(key))
            setPrice(m_record, *value, amountKey, currencyKey);
    }

private:
    // Both members are references: the dictionary and the record must outlive the reader, and each
    // write shows in the caller's record at once. propertyListRecord() tests the record between
    // calls on that ground.
    const QVariantMap &m_entry;
    QVariantMap &m_record;
};

// Takes the entries whether "Tracks" is an array or a dictionary. Dictionary keys sort as text, so
// "10" comes before "9". Anything else, an invalid list included, gives no entries, which lets
// read() go on after a failed parse without a test of its own.
QVariantList entriesOf(const QVariant &list)
{
    const QVariant tracks = list.toMap().value(QStringLiteral("Tracks"));
    if (tracks.typeId() == QMetaType::QVariantList)
        return tracks.toList();
    // Taken in the order of their keys, so that an import repeats.
    if (tracks.typeId() == QMetaType::QVariantMap)
        return tracks.toMap().values();
    return {};
}

// Returns either a dictionary or an invalid value, so callers need only test isValid(). The reason
// tells a file that does not parse from one that parses to something else, and it is left alone on
// success.
QVariant parsedPropertyList(const QString &path, QString *failure)
{
    const QVariant list = VLPropertyList::fromFile(path);
    if (failure) {
        if (!list.isValid())
            *failure = VLLocalizedString(
                QStringLiteral("The file “%1” cannot be read: it is missing or not a property list."))
                           .arg(QDir::toNativeSeparators(path));
        else if (list.typeId() != QMetaType::QVariantMap)
            *failure = VLLocalizedString(QStringLiteral("The file “%1” cannot be read: it holds no dictionary."))
                           .arg(QDir::toNativeSeparators(path));
    }
    return list.typeId() == QMetaType::QVariantMap ? list : QVariant();
}

} // namespace

std::optional<VLImportPDCatalogue::Location> VLImportPDCatalogue::findIn(const QString &folder)
{
    // An empty path is refused by itself, since QDir would take it for the current directory.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    // The names are tried in this order, so a folder that holds both files is read through its
    // store. The folder is returned with the path because the covers are looked up in it.
    for (const char *name : {"storeName", "propertyListName"}) {
        const QString path = QDir(folder).filePath(sourceValue(name));
        if (QFileInfo(path).isFile())
            return Location {folder, path};
    }
    return std::nullopt;
}

// Looks first in the folder named in the program's own preferences, then in its usual folder. A
// preference that is missing, unreadable or points to a folder without a catalogue does not end
// the search.
std::optional<VLImportPDCatalogue::Location> VLImportPDCatalogue::find(const QString &itemType)
{
    const QVariantMap kind = VLImportSourceLocations::pdKind(itemType);
    if (kind.isEmpty())
        return std::nullopt;
    const QString preferences
        = QDir(VLImportSourceLocations::preferencesFolder())
              .filePath(kind.value(QStringLiteral("domain")).toString() + QStringLiteral(".plist"));
    if (QFileInfo(preferences).isFile()) {
        // An unreadable file gives an empty map here, so the value is not a string and the search
        // moves on.
        const QVariant folder = VLPropertyList::fromFile(preferences).toMap().value(sourceValue("storeFolderKey"));
        if (folder.typeId() == QMetaType::QString) {
            QString path = folder.toString();
            if (path.startsWith(u'~'))
                path = QDir::homePath() + path.mid(1);
            if (std::optional<Location> found = findIn(path))
                return found;
        }
    }
    return findIn(VLImportSourceLocations::findFolder(kind.value(QStringLiteral("folderName")).toString()));
}

bool VLImportPDCatalogue::isPropertyList(const Location &location)
{
    // The ending alone decides, and the comparison is case-sensitive; the file is not opened.
    return location.filePath.endsWith(QStringLiteral("xml"));
}

std::optional<qint64> VLImportPDCatalogue::count(const Location &location, QString *failure)
{
    if (isPropertyList(location)) {
        // Counting a property list means parsing the whole file, while the database is asked for
        // the number directly.
        const QVariant list = parsedPropertyList(location.filePath, failure);
        if (!list.isValid())
            return std::nullopt;
        return entriesOf(list).size();
    }
    VLStoreQuery query(location.filePath);
    const std::optional<qint64> count = query.count(QStringLiteral("SELECT COUNT(*) AS CNT FROM ZENTRY"));
    // The reason is copied on success as well, replacing what the caller's string held.
    if (failure)
        *failure = query.failure();
    return count;
}

VLImportReading VLImportPDCatalogue::read(const Location &location, const QString &itemType)
{
    if (!isPropertyList(location))
        return readStore(location, itemType);
    Reading reading;
    // The reason goes straight into the result. After a failed parse the loop below has no
    // entries, so the result is that reason with no records.
    const QVariant list = parsedPropertyList(location.filePath, &reading.failure);
    for (const QVariant &entry : entriesOf(list)) {
        // An element that is not a dictionary has no fields to copy and is skipped.
        if (entry.typeId() == QMetaType::QVariantMap)
            reading.records.append(propertyListRecord(entry.toMap(), location.folderPath, itemType));
    }
    return reading;
}

// Copies one dictionary into a record. Nearly all keys are tried whatever the item type, since a
// key the entry lacks writes nothing; only the release date depends on the kind. Several record
// keys are written from two sources, so the order of the calls decides which source wins.
VLImportRecord VLImportPDCatalogue::propertyListRecord(
    const QVariantMap &entry, const QString &folder, const QString &itemType)
{
    QVariantMap record {{VLAttributeKey::copies, 1}};
    EntryReader read(entry, record);
    read.trimmed("Title", VLAttributeKey::title);
    // "Album" serves as the title only when the entry has no "Title" key; an empty "Title" is kept
    // as it is.
    if (!entry.contains(QStringLiteral("Title")))
        read.trimmed("Album", VLAttributeKey::title);
    read.trimmed("Format", VLAttributeKey::format);
    read.trimmed("Condition", VLAttributeKey::condition);
    read.trimmed("Location", VLAttributeKey::location);
    read.number("MyRating", VLAttributeKey::rating);
    read.trimmed("Genre", VLAttributeKey::genre);
    read.trimmed("Series", VLAttributeKey::series);
    read.trimmed("Comments", VLAttributeKey::notes);
    read.trimmed("Summary", VLAttributeKey::productDescription);
    read.trimmed("PurchasedAt", VLAttributeKey::source);
    read.dated("PurchasedOn", VLAttributeKey::dateObtained);
    // A place or a date of purchase means the item is owned. With neither, the flag is left unset,
    // not set to false.
    if (record.contains(VLAttributeKey::source) || record.contains(VLAttributeKey::dateObtained))
        record.insert(VLAttributeKey::ownedFlag, true);
    if (const std::optional<QString> locale = read.text("Locale")) {
        // Compared in upper case; a code the library does not know as a locale is dropped.
        if (const QString code = locale->toUpper(); VLItem::locales().contains(code))
            record.insert(VLAttributeKey::locale, code);
    }
    // Any number other than 0 means signed, and an entry without a usable value gets no flag.
    if (const std::optional<int> signedValue = read.integer("Signed"))
        record.insert(VLAttributeKey::signedFlag, *signedValue != 0);
    read.dated("LastRead", VLAttributeKey::dateUsed, VLAttributeKey::dateUsedBitFlag);
    // A date of last reading implies the item was used, so the flag follows from the date just
    // written.
    if (record.contains(VLAttributeKey::dateUsed))
        record.insert(VLAttributeKey::usedFlag, true);
    if (const std::optional<QString> borrower = read.text("BorrowedBy");
        borrower && VLCategory::containsNonWhitespace(*borrower))
        record.insert(VLAttributeKey::lentToName, *borrower);
    read.dated("BorrowedOn", VLAttributeKey::dateLent);
    read.dated("DueDate", VLAttributeKey::dateDue);
    read.dated("DateAdded", VLAttributeKey::dateAdded);
    if (const std::optional<QDateTime> release = read.date("Release")) {
        if (itemType == album) {
            // An album's release is known to the month: the middle of it, at noon.
            const QDate day = release->toLocalTime().date();
            record.insert(VLAttributeKey::datePublished, QDateTime(QDate(day.year(), day.month(), 15), QTime(12, 0)));
            record.insert(VLAttributeKey::datePublishedBitFlag, 1);
        } else {
            record.insert(VLAttributeKey::datePublished, *release);
            record.insert(VLAttributeKey::datePublishedBitFlag, 0);
        }
    }
    read.priced("ListPrice", VLAttributeKey::price, VLAttributeKey::priceLocale);
    read.priced("PaidPrice", VLAttributeKey::pricePaid, VLAttributeKey::pricePaidLocale);
    // The ASIN also stands in as the ISBN. It has to be written before the entry's own "ISBN",
    // which then replaces it when there is one.
    if (const std::optional<QString> asin = read.text("Asin")) {
        record.insert(VLAttributeKey::asin, *asin);
        record.insert(VLAttributeKey::isbn, *asin);
    }
    read.unchanged("ISBN", VLAttributeKey::isbn);
    read.unchanged("LCCN", VLAttributeKey::lccn);
    read.unchanged("UPC", VLAttributeKey::upc);
    read.unchanged("Publisher", VLAttributeKey::publisher);
    read.unchanged("Edition", VLAttributeKey::editionNumber);
    read.unchanged("Dewey", VLAttributeKey::deweyClassNumber);
    read.number("Pages", VLAttributeKey::pages);
    read.unchanged("PlacePublished", VLAttributeKey::placePublished);
    const QVariantList authors = Values::authorRoleDictionaries(
        {read.text("Author"), read.text("Editor"), read.text("Illustrator"), read.text("Translator")}, u',');
    if (!authors.isEmpty())
        record.insert(VLAttributeKey::authorRoleDicts, authors);
    if (const std::optional<QString> subjects = read.text("Subjects"))
        record.insert(VLAttributeKey::locSubjects, Values::names(*subjects, u'\n'));
    read.unchanged("Label", VLAttributeKey::label);
    read.names("Artist", VLAttributeKey::artists);
    const QVariant songs = entry.value(QStringLiteral("Songs"));
    if (songs.typeId() == QMetaType::QVariantList) {
        const QVariantList list = songs.toList();
        // The list is taken whole or not at all: a single element that is not text leaves the
        // tracks unset. An empty list passes the test and is stored as empty.
        if (std::all_of(
                list.cbegin(), list.cend(), [](const QVariant &song) { return song.typeId() == QMetaType::QString; }))
            record.insert(VLAttributeKey::tracks, songs);
    }
    read.unchanged("Studio", VLAttributeKey::studio);
    read.unchanged("Rated", VLAttributeKey::audienceRating);
    read.number("Duration", VLAttributeKey::duration);
    read.number("Discs", VLAttributeKey::numberOfMedia);
    // Writes the same key as "Format" above and replaces it when the entry has both.
    read.unchanged("Media", VLAttributeKey::format);
    read.unchanged("Language", VLAttributeKey::language);
    read.unchanged("AspectRatio", VLAttributeKey::aspectRatio);
    // "PictureFormat" is consulted only when the aspect ratio is missing or blank; a missing key
    // reads as an empty string here.
    if (!VLCategory::containsNonWhitespace(record.value(VLAttributeKey::aspectRatio).toString()))
        read.unchanged("PictureFormat", VLAttributeKey::aspectRatio);
    read.unchanged("Region", VLAttributeKey::regionCode);
    read.dated("Theatrical", VLAttributeKey::originalDatePublished, VLAttributeKey::originalDatePublishedBitFlag);
    read.names("Director", VLAttributeKey::directors);
    // The names in "Starring" come without roles, so each actor is given an empty one.
    if (const std::optional<QString> starring = read.text("Starring"))
        record.insert(
            VLAttributeKey::actorRoleDicts, Values::roleDictionaries(Values::names(*starring, u','), QString()));

    QString cover;
    // No suffix is passed here, unlike for the database, where the file name is built from the uid
    // and ".jpg". Without an "Image" text the path stays empty.
    if (const std::optional<QString> image = read.text("Image"))
        cover = Values::coverPath(coversFolder(folder), *image);
    return {record, Values::readCover(cover)};
}
