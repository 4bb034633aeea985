/*
 * Reads the item rows of one kind from the LM store and turns each into a record of attribute keys
 * and values. storeType() turns the library's kind into the store's own type, and count() and
 * read() stop before any query when that is empty. read() works in two passes: rowRecord() builds
 * the records and leaves the id of the cover under a private key, then one prepared lookup uses
 * that id to fetch the image bytes. Most text columns go through nonBlankText(), so a blank column
 * leaves its key out of the record.
 */
#include "import/readers/VLImportLMStore.h"

#include <QDir>
#include <algorithm>
#include <cmath>

#include "foundation/StringCategory.h"
#include "foundation/VLCodeFormatter.h"
#include "import/readers/VLImportRecordValues.h"
#include "import/VLImportSourceLocations.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "platform/store/VLStoreQuery.h"

namespace {

using Row = VLStoreQuery::Row;
namespace Values = VLImportRecordValues;

const QString book = QStringLiteral("Book");
const QString album = QStringLiteral("Album");
const QString movie = QStringLiteral("Movie");
// Carries the cover's id from rowRecord() to read(), which takes it out again before the record is
// handed on.
const QString coverOidKey = QStringLiteral("_coverImageOid");
const QString isbn13Prefix = QStringLiteral("978");
const QString isbn13OnlyPrefix = QStringLiteral("979");
constexpr double highestRating = 5.0;
// Regions are numbered 0 to 8; 99 stands for every region.
constexpr int everyRegion = 99;
// One past the highest region number: 8 passes the test in setFeatures() and 9 does not.
constexpr int regionCount = 9;

// The item rows of one type: the program keeps other objects in the same table under other entities.
const QString rowsStatement
    = QStringLiteral("SELECT * FROM ZABSTRACTAMAZONATTRIBUTESHOLDER WHERE Z_ENT=6 AND ZTYPE=?");
// Has the same condition as rowsStatement, so that count() speaks of the rows read() goes through;
// change the two together.
const QString countStatement
    = QStringLiteral("SELECT COUNT(*) AS CNT FROM ZABSTRACTAMAZONATTRIBUTESHOLDER WHERE Z_ENT=6 AND ZTYPE=?");
const QString coverStatement
    = QStringLiteral("SELECT ZCOMPRESSEDIMAGEDATA FROM ZLAZYCOVERIMAGEDATA WHERE ZCOVERIMAGE = ?");

// The column's text when it holds more than white space and is valid UTF-8.
std::optional<QString> nonBlankText(const Row &row, const char *column)
{
    std::optional<QString> text = row.validText(QString::fromLatin1(column));
    // White space alone counts as absent, so callers need only test the optional. Text that passes
    // is returned untrimmed.
    if (text && !VLCategory::containsNonWhitespace(*text))
        return std::nullopt;
    return text;
}

// Genre: the first name of a list written with commas or on lines, whichever splits it more.
QString firstGenre(const QString &text)
{
    const QStringList commaParts = text.split(u',');
    const QStringList lines = VLCategory::componentsSeparatedByLineSeparators(text);
    // "Rock, Pop" on one line makes two comma parts against one line, so "Rock" is taken. On a tie
    // the first line wins, and value(0) gives an empty string where an empty list would have no
    // first element.
    return commaParts.size() > lines.size() ? commaParts.first() : lines.value(0);
}

// Languages: lines such as "English (Original)" and "German (Published)" name the original and the
// published language; a text without those marks names the language on its first line.
void setLanguages(QVariantMap &record, const QString &text)
{
    // The marks leave out the closing bracket, so longer forms such as "(Original Language)" match
    // too.
    static const QString originalMark = QStringLiteral("(Original");
    static const QString publishedMark = QStringLiteral("(Published");
    const QStringList lines = VLCategory::componentsSeparatedByLineSeparators(text);
    std::optional<QString> original;
    std::optional<QString> published;
    for (const QString &line : lines) {
        if (original && published)
            break;
        // The first line with a mark wins, and later ones with the same mark are passed over. The
        // name is what stands left of the mark: "English (Original)" gives "English".
        if (const qsizetype mark = line.indexOf(originalMark); !original && mark >= 0)
            original = VLCategory::stringByTrimmingWhitespace(line.left(mark));
        if (const qsizetype mark = line.indexOf(publishedMark); !published && mark >= 0)
            published = VLCategory::stringByTrimmingWhitespace(line.left(mark));
    }
    if (!original && !published) {
        if (!lines.isEmpty())
            record.insert(VLAttributeKey::language, lines.first());
        return;
    }
    // With only an original mark in the text, the language key stays unset; the original language
    // does not stand in for it.
    if (published)
        record.insert(VLAttributeKey::language, *published);
    if (original)
        record.insert(VLAttributeKey::originalLanguage, *original);
}

// Features of a movie: the line with a ":" is its aspect ratio, a line that names a region holds
// the region's number.
void setFeatures(QVariantMap &record, const QString &text)
{
    std::optional<QString> aspectRatio;
    std::optional<int> region;
    for (const QString &line : VLCategory::componentsSeparatedByLineSeparators(text)) {
        if (aspectRatio && region)
            break;
        // The whole line is kept, not just the ratio in it.
        if (!aspectRatio && line.contains(u':'))
            aspectRatio = line;
        if (!region && line.toLower().contains(QStringLiteral("region"))) {
            // "Region 2" is reduced to "2" and read as 2.
            const int number = Values::leadingInteger(VLCategory::digitsOnly(line));
            // A number outside the range, such as 12, leaves the region unset, so a later line can
            // still supply it.
            if ((number >= 0 && number < regionCount) || number == everyRegion)
                region = number;
        }
    }
    if (aspectRatio)
        record.insert(VLAttributeKey::aspectRatio, *aspectRatio);
    if (region)
        record.insert(VLAttributeKey::regionCode, QString::number(*region));
}

// Amount and currency are written together or not at all: a text that gives no price leaves both
// keys out.
void setPrice(QVariantMap &record, const std::optional<QString> &text, const QString &amountKey,
    const QString &currencyKey)
{
    if (!text)
        return;
    if (const std::optional<Values::Price> price = Values::price(*text, Values::PriceLimit::None)) {
        record.insert(amountKey, price->amount);
        record.insert(currencyKey, price->currency);
    }
}

// A book's ISBN from its EAN: a 978 EAN holds an ISBN-10, a 979 EAN is an ISBN-13 as it stands, and
// any other EAN is no book number at all.
QString isbnFromEan(const QString &ean)
{
    // The length is tested on the bare code: "978-0-306-40615-7" has 17 characters with its dashes
    // and 13 without, and holds the ISBN-10 0306406152.
    const QString code = VLCategory::stringByStrippingDashesAndWhitespace(ean);
    if (code.size() != 13)
        return {};
    if (VLCodeFormatter::isValidEAN(code, isbn13Prefix))
        return VLCodeFormatter::isbnFromEAN(code);
    if (VLCodeFormatter::isValidEAN(code, isbn13OnlyPrefix))
        return code;
    return {};
}

// The key is written only when at least one line remains, so a record never gets an empty list
// from here.
void setLines(QVariantMap &record, const std::optional<QString> &text, const QString &key)
{
    if (!text)
        return;
    if (const QStringList lines = Values::trimmedLines(*text); !lines.isEmpty())
        record.insert(key, lines);
}

// An absent column gives an empty list, so the caller can join the results of several columns with
// "+".
QVariantList roleLines(const std::optional<QString> &text, const QString &role)
{
    return text ? Values::roleDictionaries(Values::trimmedLines(*text), role) : QVariantList();
}

// Builds the record of one row. The copies, the rating and the flags are set for every row; other
// keys appear only when their column holds something usable. The order matters for books, because
// the ISBN fallback looks at the identifiers already placed in the record.
QVariantMap rowRecord(const Row &row, const QString &itemType)
{
    QVariantMap record {
        {VLAttributeKey::copies, 1}, {VLAttributeKey::ownedFlag, true}, {VLAttributeKey::lockedFlag, false}};
    // Writes one column under each of the given keys, or under none when the column is blank.
    const auto text = [&](const char *column, std::initializer_list<QString> keys) {
        if (const std::optional<QString> value = nonBlankText(row, column)) {
            for (const QString &key : keys)
                record.insert(key, *value);
        }
    };
    // The title skips the blank test, so a title of white space is still stored.
    if (const std::optional<QString> title = row.validText(QStringLiteral("ztitle")))
        record.insert(VLAttributeKey::title, *title);
    text("zasin", {VLAttributeKey::asin});
    text("zisbn", {VLAttributeKey::isbn});
    text("zean", {VLAttributeKey::upc});
    // A book without an ISBN takes its ASIN, and only without an ASIN the number derived from its
    // EAN. A missing EAN reads as an empty string here, which isbnFromEan() turns down by its
    // length.
    if (itemType == book && !record.contains(VLAttributeKey::isbn)) {
        if (record.contains(VLAttributeKey::asin))
            record.insert(VLAttributeKey::isbn, record.value(VLAttributeKey::asin));
        else if (const QString isbn = isbnFromEan(record.value(VLAttributeKey::upc).toString()); !isbn.isEmpty())
            record.insert(VLAttributeKey::isbn, isbn);
    }
    text("zconditionsingularstring", {VLAttributeKey::condition});
    text("zformatsingularstring", {VLAttributeKey::format});
    if (const std::optional<QString> genres = nonBlankText(row, "zgenrescompositestring"))
        record.insert(VLAttributeKey::genre, firstGenre(*genres));
    if (const std::optional<QString> languages = nonBlankText(row, "zlanguagescompositestring"))
        setLanguages(record, *languages);
    text("zlocationsingularstring", {VLAttributeKey::location});
    text("zseriessingularstring", {VLAttributeKey::series});
    const double rating = row.real(QStringLiteral("zrating"));
    // NaN is replaced first, because std::clamp would pass it through and its conversion to int is
    // undefined. After that 4.7 becomes 4, 7.2 becomes 5 and -1 becomes 0.
    record.insert(VLAttributeKey::rating, int(std::trunc(std::clamp(std::isnan(rating) ? 0.0 : rating, 0.0, highestRating))));
    setPrice(record, nonBlankText(row, "zprice"), VLAttributeKey::price, VLAttributeKey::priceLocale);
    setPrice(record, nonBlankText(row, "zbuyprice"), VLAttributeKey::pricePaid, VLAttributeKey::pricePaidLocale);
    record.insert(VLAttributeKey::signedFlag, row.integer(QStringLiteral("zissigned")) == 1);
    record.insert(VLAttributeKey::usedFlag, row.integer(QStringLiteral("zhasexperienced")) == 1);
    // The code is compared in upper case and kept only when the library knows it as a locale;
    // otherwise the key stays unset.
    if (const std::optional<QString> country = nonBlankText(row, "zcountrycode")) {
        if (const QString code = country->toUpper(); VLItem::locales().contains(code))
            record.insert(VLAttributeKey::locale, code);
    }
    // Only the leading whole number of the column goes on to the date conversion.
    if (const std::optional<QString> purchased = nonBlankText(row, "zpurchasedate")) {
        Values::setReferenceDate(record, QString::number(Values::leadingInteger(*purchased)),
            VLAttributeKey::dateObtained, VLAttributeKey::dateObtainedBitFlag);
    }
    // One column fills all three keys whatever the item type, so each kind finds the name under
    // the key it uses.
    text("zpublisherscompositestring", {VLAttributeKey::publisher, VLAttributeKey::label, VLAttributeKey::studio});
    // Ids start above 0 here: 0 or less means no cover, and read() then does no lookup for the
    // item.
    if (const int cover = row.integer(QStringLiteral("zcoverimage")); cover > 0)
        record.insert(coverOidKey, cover);

    // The same column holds a book's authors, an album's artists or a movie's directors; the
    // branches below choose the key.
    const std::optional<QString> creators = nonBlankText(row, "zcreatorscompositestring");
    if (itemType == book) {
        text("zdeweydecimal", {VLAttributeKey::deweyClassNumber});
        text("zeditionscompositestring", {VLAttributeKey::editionNumber});
        text("zlibraryofcongresscallnumber", {VLAttributeKey::locClassification});
        // A page count of 0 counts as unknown and is left out, as are the minutes and the number
        // of media further down.
        if (const int pages = row.integer(QStringLiteral("zpages")); pages > 0)
            record.insert(VLAttributeKey::pages, pages);
        // Creators come first with an empty role, then the illustrators with "ill.", all in one
        // list.
        const QVariantList authors = roleLines(creators, QString())
            + roleLines(nonBlankText(row, "zillustratorscompositestring"), QStringLiteral("ill."));
        if (!authors.isEmpty())
            record.insert(VLAttributeKey::authorRoleDicts, authors);
    } else if (itemType == album) {
        setLines(record, creators, VLAttributeKey::artists);
        setLines(record, nonBlankText(row, "ztrackscompositestring"), VLAttributeKey::tracks);
    } else if (itemType == movie) {
        text("zaudiencerecommendedagesingularstring", {VLAttributeKey::audienceRating});
        if (const std::optional<QString> features = nonBlankText(row, "zfeaturescompositestring"))
            setFeatures(record, *features);
        if (const int minutes = row.integer(QStringLiteral("zminutes")); minutes > 0)
            record.insert(VLAttributeKey::duration, minutes);
        setLines(record, creators, VLAttributeKey::directors);
        if (const QVariantList actors = roleLines(nonBlankText(row, "zactorscompositestring"), QString());
            !actors.isEmpty())
            record.insert(VLAttributeKey::actorRoleDicts, actors);
    }
    if (itemType == album || itemType == movie) {
        if (const int media = row.integer(QStringLiteral("znumberofmedia")); media > 0)
            record.insert(VLAttributeKey::numberOfMedia, media);
    }
    return record;
}

} // namespace

QString VLImportLMStore::storePath(const QString &databaseFolder)
{
    return QDir(databaseFolder).filePath(VLImportSourceLocations::value(QStringLiteral("LM"), QStringLiteral("storePath")));
}

QString VLImportLMStore::storeType(const QString &itemType)
{
    return VLImportSourceLocations::kind(QStringLiteral("LM"), itemType).value(QStringLiteral("storeType")).toString();
}

std::optional<qint64> VLImportLMStore::count(const QString &storePath, const QString &itemType, QString *failure)
{
    const QString type = storeType(itemType);
    if (type.isEmpty())
        return 0;
    VLStoreQuery query(storePath);
    const std::optional<qint64> count = query.count(countStatement, {type});
    // The reason is copied after a successful count too, so it replaces whatever text the caller's
    // string held before.
    if (failure)
        *failure = query.failure();
    return count;
}

VLImportReading VLImportLMStore::read(const QString &storePath, const QString &itemType)
{
    VLImportReading reading;
    const QString type = storeType(itemType);
    if (type.isEmpty())
        return reading;
    VLStoreQuery query(storePath);
    QList<QVariantMap> records;
    // The rows are gathered before any cover is looked up. When the pass fails, the records
    // collected so far are dropped and only the reason is returned.
    if (!query.forEachRow(rowsStatement, {type}, [&](const Row &row) { records.append(rowRecord(row, itemType)); })) {
        reading.failure = query.failure();
        return reading;
    }
    // One statement on the one connection serves every cover; a store without covers leaves every
    // item without one.
    VLStoreQuery::Lookup covers = query.prepareLookup(coverStatement);
    for (QVariantMap &record : records) {
        VLImportCover cover;
        // take() runs before the condition is tested, so the private key leaves the record even
        // when the cover lookup could not be prepared.
        if (const QVariant oid = record.take(coverOidKey); oid.isValid() && covers.isValid()) {
            covers.findFirst(oid, [&cover](const Row &row) {
                cover.data = row.data(QStringLiteral("zcompressedimagedata"));
            });
            // The type is set only when there are bytes, so an item whose cover is missing or
            // empty gets a cover without data or type.
            if (!cover.data.isEmpty())
                cover.type = QStringLiteral("JPEG");
        }
        reading.records.append({std::move(record), std::move(cover)});
    }
    return reading;
}
