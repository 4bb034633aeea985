/*
 * Turns the tables of a BK store into import records, one for each row of ZCOPY, and groups those
 * records into the store's lists. A row becomes a variant map under attribute keys; private keys
 * with a leading underscore carry the numbers that join the tables and the path of the cover.
 * read() first takes in five tables, then lays the book, its feedback and its loan over each copy,
 * matched by the book's number. No joining starts until all the queries have succeeded, so a
 * failing table leaves a reason and no records.
 */
#include "import/readers/VLImportBKStore.h"

#include <QDir>
#include <QHash>
#include <QMap>
#include <algorithm>

#include "foundation/StringCategory.h"
#include "import/readers/VLImportRecordValues.h"
#include "import/VLImportSourceLocations.h"
#include "model/VLAttributeKeys.h"
#include "platform/store/VLStoreQuery.h"

namespace {

using Row = VLStoreQuery::Row;
namespace Values = VLImportRecordValues;

// Holds the book's number in every map, whichever column it came from, so that read() can match
// copies, books, feedback and loans by one key.
const QString importOidKey = QStringLiteral("_importOid");
const QString listOidKey = QStringLiteral("_listOid");
const QString imagePathKey = QStringLiteral("_imagePath");
const QString whiteStar = QStringLiteral("\u2606");
constexpr int highestRating = 5;

QString sourceValue(const char *key)
{
    return VLImportSourceLocations::value(QStringLiteral("BK"), QString::fromLatin1(key));
}

// The column's text when it holds more than white space.
std::optional<QString> meaningfulText(const Row &row, const QString &column)
{
    std::optional<QString> text = row.text(column);
    if (text && !VLCategory::containsNonWhitespace(*text))
        return std::nullopt;
    return text;
}

// A column without a text leaves no entry. That matters to merge(), where any entry, even an empty
// text, replaces what the copy already had.
void setText(QVariantMap &record, const QString &key, const std::optional<QString> &text)
{
    if (text)
        record.insert(key, *text);
}

void setDate(
    QVariantMap &record, const QString &key, const Row &row, const QString &column, const QString &flagKey = {})
{
    Values::setReferenceDate(record, row.text(column), key, flagKey);
}

QVariantMap copyRecord(const Row &row)
{
    // The number is the book's, not the copy's own, since the joins in read() go by book.
    QVariantMap record {{importOidKey, row.integer(QStringLiteral("zbook"))}};
    setText(record, VLAttributeKey::condition, meaningfulText(row, QStringLiteral("zcondition")));
    setText(record, VLAttributeKey::location, meaningfulText(row, QStringLiteral("zlocation")));
    setText(record, VLAttributeKey::source, meaningfulText(row, QStringLiteral("zsource")));
    // No text leaves the flag unset, a blank text or exactly "false" sets it to false, and
    // anything else, such as "For you", sets it to true.
    if (const std::optional<QString> inscription = row.text(QStringLiteral("zinscription"))) {
        record.insert(VLAttributeKey::signedFlag,
            VLCategory::containsNonWhitespace(*inscription) && *inscription != QLatin1String("false"));
    }
    setDate(record, VLAttributeKey::dateObtained, row, QStringLiteral("zdateacquired"),
        VLAttributeKey::dateObtainedBitFlag);
    if (const std::optional<QString> list = meaningfulText(row, QStringLiteral("zlist")))
        record.insert(listOidKey, Values::leadingInteger(*list));
    return record;
}

QVariantMap bookRecord(const Row &row, const QString &imagesFolder)
{
    QVariantMap record {{importOidKey, row.integer(QStringLiteral("z_pk"))}};
    static const QList<std::pair<QString, QString>> texts = {{QStringLiteral("ztitle"), VLAttributeKey::title},
        {QStringLiteral("zisbn"), VLAttributeKey::isbn}, {QStringLiteral("zpublisher"), VLAttributeKey::publisher},
        {QStringLiteral("zgenre"), VLAttributeKey::genre}, {QStringLiteral("zformat"), VLAttributeKey::format},
        {QStringLiteral("zedition"), VLAttributeKey::editionNumber},
        {QStringLiteral("zpublishplace"), VLAttributeKey::placePublished},
        {QStringLiteral("zseries"), VLAttributeKey::series},
        {QStringLiteral("zsummary"), VLAttributeKey::productDescription}};
    // Unlike the copy's columns, these are taken as they stand: a text of white space only is
    // still written.
    for (const auto &[column, key] : texts)
        setText(record, key, row.text(column));
    if (const std::optional<QString> length = row.text(QStringLiteral("zlength")))
        record.insert(VLAttributeKey::pages, Values::leadingInteger(*length));
    setDate(record, VLAttributeKey::datePublished, row, QStringLiteral("zpublishdate"),
        VLAttributeKey::datePublishedBitFlag);
    if (const std::optional<QString> keywords = row.text(QStringLiteral("zkeywords"))) {
        // A text that yields no parts gives no entry rather than an empty list.
        if (const QStringList parts = Values::names(*keywords, u';'); !parts.isEmpty())
            record.insert(VLAttributeKey::keywords, parts);
    }
    // The columns are told apart by position alone, and one without a text keeps its place as an
    // empty optional. Their order must stay in step with authorRoleDictionaries().
    const QVariantList authors = Values::authorRoleDictionaries(
        {row.text(QStringLiteral("zauthors")), row.text(QStringLiteral("zeditors")),
            row.text(QStringLiteral("zillustrators")), row.text(QStringLiteral("ztranslators"))},
        u';');
    if (!authors.isEmpty())
        record.insert(VLAttributeKey::authorRoleDicts, authors);
    // Only the path is noted here; read() loads the file itself, once for each copy of the book.
    if (const std::optional<QString> id = row.text(QStringLiteral("zid"))) {
        if (const QString path = Values::coverPath(imagesFolder, *id, sourceValue("imageSuffix")); !path.isEmpty())
            record.insert(imagePathKey, path);
    }
    // merge() lets this replace the copy's own list number, so where both are given the book's
    // decides.
    if (const std::optional<QString> list = row.text(QStringLiteral("zlist")))
        record.insert(listOidKey, Values::leadingInteger(*list));
    return record;
}

// Three to five white stars are a rating of three to five; anything else is read as a number.
int rating(const std::optional<QString> &text)
{
    if (!text || !VLCategory::containsNonWhitespace(*text))
        return 0;
    // The number of stars is the rating, so one or two stars count as well, and four give 4. Six
    // stars fail the length test and go to the number reading, whose result is held within 0 to 5:
    // a 9 becomes 5.
    if (text->size() <= highestRating
        && std::all_of(text->cbegin(), text->cend(), [](QChar c) { return c == whiteStar.at(0); }))
        return int(text->size());
    return std::clamp(Values::leadingInteger(*text), 0, highestRating);
}

QVariantMap feedbackRecord(const Row &row)
{
    QVariantMap record {{importOidKey, row.integer(QStringLiteral("zbook"))}};
    setText(record, VLAttributeKey::notes, meaningfulText(row, QStringLiteral("zcomments")));
    // Written even when nothing was rated, as 0, so a feedback row always brings a rating with it.
    record.insert(VLAttributeKey::rating, rating(row.text(QStringLiteral("zrating"))));
    return record;
}

QVariantMap checkoutRecord(const Row &row)
{
    QVariantMap record {{importOidKey, row.integer(QStringLiteral("zbooklent"))}};
    setText(record, VLAttributeKey::lentToName, meaningfulText(row, QStringLiteral("zborrower")));
    setDate(record, VLAttributeKey::dateLent, row, QStringLiteral("zdatelent"));
    setDate(record, VLAttributeKey::dateDue, row, QStringLiteral("zdatedue"));
    return record;
}

// The later of a loan's due and lent dates, or none.
QDateTime loanDate(const QVariantMap &loan)
{
    const QDateTime due = loan.value(VLAttributeKey::dateDue).toDateTime();
    const QDateTime lent = loan.value(VLAttributeKey::dateLent).toDateTime();
    // With one date missing the other stands alone. With both missing the result is invalid, which
    // keepLatestLoan() takes as undated.
    if (!due.isValid() || !lent.isValid())
        return due.isValid() ? due : lent;
    return std::max(due, lent);
}

// Of two loans of a book, the one that ends or began last stays.
void keepLatestLoan(QHash<int, QVariantMap> &loans, const QVariantMap &loan)
{
    const int book = loan.value(importOidKey).toInt();
    const auto held = loans.find(book);
    if (held == loans.end()) {
        loans.insert(book, loan);
        return;
    }
    const QDateTime heldDate = loanDate(*held);
    const QDateTime date = loanDate(loan);
    // A dated loan replaces an undated one, never the reverse, and on equal dates the one read
    // first stays. If the held loan is due 10 March and the new one was lent 12 March with no due
    // date, 12 March is later and the new one is kept. Of two undated loans the one read last
    // stays.
    if (!heldDate.isValid() || (date.isValid() && date > heldDate))
        *held = loan;
}

// Entries of the other map win, so the order of the calls in read() decides which table has the
// last word on a shared key.
void merge(QVariantMap &record, const QVariantMap &other)
{
    for (auto value = other.cbegin(); value != other.cend(); ++value)
        record.insert(value.key(), value.value());
}

} // namespace

QString VLImportBKStore::storePath(const QString &folder)
{
    return QDir(folder).filePath(sourceValue("storeName"));
}

std::optional<qint64> VLImportBKStore::countBooks(const QString &folder, QString *failure)
{
    VLStoreQuery query(storePath(folder));
    const std::optional<qint64> count = query.count(QStringLiteral("SELECT COUNT(*) AS CNT FROM ZBOOK"));
    // Set after a successful count too, so a reason left over from an earlier call does not
    // linger.
    if (failure)
        *failure = query.failure();
    return count;
}

VLImportBKStore::Reading VLImportBKStore::read(const QString &folder)
{
    Reading reading;
    VLStoreQuery query(storePath(folder));
    const QString imagesFolder = QDir(folder).filePath(sourceValue("imagesFolderName"));
    QList<QVariantMap> copies;
    QHash<int, QVariantMap> books, feedback, loans;
    QMap<int, QString> listNames;
    // The chain runs the queries in this order and stops at the first that fails, so no later
    // query runs before the reason is fetched.
    const bool read = query.forEachRow(QStringLiteral("SELECT * FROM ZCOPY"), [&](const Row &row) {
        copies.append(copyRecord(row));
    }) && query.forEachRow(QStringLiteral("SELECT * FROM ZBOOK"), [&](const Row &row) {
        QVariantMap book = bookRecord(row, imagesFolder);
        books.insert(book.value(importOidKey).toInt(), book);
    }) && query.forEachRow(QStringLiteral("SELECT * FROM ZFEEDBACK"), [&](const Row &row) {
        QVariantMap entry = feedbackRecord(row);
        // Of several feedback rows for one book, the last one read stays.
        feedback.insert(entry.value(importOidKey).toInt(), entry);
    }) && query.forEachRow(QStringLiteral("SELECT * FROM ZCHECKOUT"), [&](const Row &row) {
        keepLatestLoan(loans, checkoutRecord(row));
    }) && query.forEachRow(QStringLiteral("SELECT * FROM ZLIST"), [&](const Row &row) {
        listNames.insert(
            row.integer(QStringLiteral("z_pk")), meaningfulText(row, QStringLiteral("zname")).value_or(QString()));
    });
    if (!read) {
        reading.records.failure = query.failure();
        return reading;
    }

    QMap<int, QList<qsizetype>> members;
    for (QVariantMap &copy : copies) {
        const int book = copy.value(importOidKey).toInt();
        // value() gives an empty map for a number that is not held, so a copy without a book,
        // feedback or loan keeps its own entries unchanged.
        merge(copy, books.value(book));
        merge(copy, feedback.value(book));
        merge(copy, loans.value(book));
        // The record is not appended yet, so the present size is the index it is about to get, 0
        // for the first copy; this must stay ahead of the append. A number that no row of ZLIST
        // has puts the copy in no list.
        if (copy.contains(listOidKey) && listNames.contains(copy.value(listOidKey).toInt()))
            members[copy.value(listOidKey).toInt()].append(reading.records.records.size());
        const VLImportCover cover = Values::readCover(copy.value(imagePathKey).toString());
        reading.records.records.append({copy, cover});
    }
    // One copy in one list is enough for all lists to be returned, those without copies included,
    // with no indexes.
    if (members.isEmpty())
        return reading;
    for (auto list = listNames.cbegin(); list != listNames.cend(); ++list)
        reading.lists.append({list.value(), members.value(list.key())});
    // The lists arrive in the order of their numbers, and the stable sort keeps that order among
    // lists of the same name.
    std::stable_sort(reading.lists.begin(), reading.lists.end(),
        [](const List &one, const List &other) { return one.name < other.name; });
    return reading;
}
