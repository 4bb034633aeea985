/*
 * Builds the list of attributes that smart-list rules of a library kind can test, and finds one by
 * its title. Constant rows of C strings are converted into criteria, the shared rows first and the
 * kind's own after them. The finished table is kept by forKind, and lookups return pointers into
 * its list, so they stay good only as long as that table lives.
 */
#include "document/VLDocumentSmartListCriteria.h"

#include "document/VLDocumentKind.h"
#include "document/VLKindTables.h"

namespace {

// Short names that keep the rows below readable. The toMany constant is used in the rows to set
// the field of the same name, and a row that leaves it out gets false.
constexpr VLValueType text = VLValueType::Text;
constexpr VLValueType integer = VLValueType::Integer;
constexpr VLValueType boolean = VLValueType::Boolean;
constexpr VLValueType date = VLValueType::Date;
constexpr bool toMany = true;

struct CriterionRow
{
    const char *title;
    const char *key;
    VLValueType type;
    bool toMany = false;
};

// After "Keyword" the rows run alphabetically by title, and that order carries over into the
// finished list. Titles are what saved rules refer to, so rewording one leaves the rules that use
// it without a criterion, while reordering rows does them no harm.
const QList<CriterionRow> commonRows = {
    {"Keyword", "keywords", text, toMany},
    {"Condition", "condition", text},
    {"Copies", "copies", integer},
    {"Cover", "hasCoverImageFlag", boolean},
    {"Date Added", "dateAdded", date},
    {"Date Due", "dateDue", date},
    {"Date Lent", "dateLent", date},
    {"Date Modified", "dateModified", date},
    {"Date Obtained", "dateObtained", date},
    {"Description", "productDescription", text},
    {"Format", "format", text},
    {"Genre", "genre", text},
    {"Language", "language", text},
    {"Lent Out", "lentOutFlag", boolean},
    {"Lent To", "lentToName", text},
    {"Lent To Email", "lentToEmail", text},
    {"Locale", "locale", text},
    {"Location", "location", text},
    {"Locked", "lockedFlag", boolean},
    {"Notes", "notes", text},
    {"Obtained From", "source", text},
    {"Original Language", "originalLanguage", text},
    {"Overdue", "overdueFlag", boolean},
    {"Owned", "ownedFlag", boolean},
    {"Price", "price", VLValueType::Float},
    {"Price Paid", "pricePaid", VLValueType::Float},
    {"Rating", "rating", VLValueType::Rating},
    {"Series", "series", text},
    {"Signed", "signedFlag", boolean},
    {"Title", "title", text},
};

// The leading word of each block must equal the kind's itemType, hence "Album" and not "Music".
// One key can have different titles: "usedFlag" is "Read" for books and comics, "Listened" for
// albums and "Viewed" for movies. The type follows the value, not the name: a book's
// "volumeNumber" is text, a comic's "issueNumber" is an integer.
const QList<VLKindTables::KindRows<CriterionRow>> kindRows = {
    {QStringLiteral("Book"),
        {
            {"ISBN", "isbn", text},
            {"LCCN", "lccn", text},
            {"LOC Subject", "locSubjects", text, toMany},
            {"LOC Classification", "locClassification", text},
            {"Pages", "pages", integer},
            {"Publisher", "publisher", text},
            {"Author", "authors", text, toMany},
            {"Read", "usedFlag", boolean},
            {"Date Read", "dateUsed", date},
            {"Date Published", "datePublished", date},
            {"Original Date Published", "originalDatePublished", date},
            {"Dewey Class", "deweyClassNumber", text},
            {"Volume", "volumeNumber", text},
            {"Edition", "editionNumber", text},
            {"Place Published", "placePublished", text},
        }},
    {QStringLiteral("Album"),
        {
            {"UPC", "upc", text},
            {"ASIN", "asin", text},
            {"Label", "label", text},
            {"Number of Media", "numberOfMedia", integer},
            {"Artist", "artists", text, toMany},
            {"Track", "tracks", text, toMany},
            {"Listened", "usedFlag", boolean},
            {"Date Listened", "dateUsed", date},
            {"Date Released", "datePublished", date},
            {"Original Date Released", "originalDatePublished", date},
        }},
    {QStringLiteral("Movie"),
        {
            {"UPC", "upc", text},
            {"ASIN", "asin", text},
            {"Studio", "studio", text},
            {"Director", "directors", text, toMany},
            {"Actor", "actors", text, toMany},
            // The role texts of the movie's cast.
            {"Role", "roles", text, toMany},
            {"Viewed", "usedFlag", boolean},
            {"Date Viewed", "dateUsed", date},
            {"Date Released", "datePublished", date},
            {"Original Date Released", "originalDatePublished", date},
            {"Audience Rating", "audienceRating", text},
            {"Aspect Ratio", "aspectRatio", text},
            {"Region Code", "regionCode", text},
            {"Duration", "duration", integer},
            {"Number of Media", "numberOfMedia", integer},
        }},
    {QStringLiteral("Comic"),
        {
            {"UPC", "upc", text},
            {"GCDN", "gcdn", text},
            {"CBDBN", "cbdbn", text},
            {"ISBN", "isbn", text},
            {"Publisher", "publisher", text},
            {"Grade", "grade", text},
            {"Artist", "artists", text, toMany},
            {"Character", "characters", text, toMany},
            {"Story", "stories", text, toMany},
            {"Read", "usedFlag", boolean},
            {"Date Read", "dateUsed", date},
            {"Date Published", "datePublished", date},
            {"Original Date Published", "originalDatePublished", date},
            {"Pages", "pages", integer},
            {"Issue Number", "issueNumber", integer},
            {"Issue Count", "issueCount", integer},
        }},
};

// Appends without looking for duplicates, so uniqueness within a kind rests on the rows
// themselves. The C strings are read as Latin-1, one character per byte, so titles and keys should
// stay plain ASCII.
void addCriteria(QList<VLSmartListCriterion> &criteria, const QList<CriterionRow> &rows)
{
    for (const CriterionRow &row : rows)
        criteria.append({QString::fromLatin1(row.title), QString::fromLatin1(row.key), row.type, row.toMany});
}

} // namespace

// Prefer this to make when a criterion pointer is to be held: the kept table outlives the caller,
// whereas a temporary from make takes its criteria with it.
const VLDocumentSmartListCriteria &VLDocumentSmartListCriteria::forKind(const VLDocumentKind &kind)
{
    return VLKindTables::keptForKind<VLDocumentSmartListCriteria>(kind);
}

QList<VLSmartListCriterion> VLDocumentSmartListCriteria::commonCriteria()
{
    QList<VLSmartListCriterion> criteria;
    addCriteria(criteria, commonRows);
    return criteria;
}

VLDocumentSmartListCriteria VLDocumentSmartListCriteria::make(const VLDocumentKind &kind)
{
    VLDocumentSmartListCriteria table;
    // The shared criteria go in first to keep their places at the head of the list. An album
    // library gets 30 shared and 10 own criteria, 40 in all.
    table.m_criteria = commonCriteria();
    addCriteria(table.m_criteria, VLKindTables::rowsOfKind(kindRows, kind));
    return table;
}

// A linear search with an exact, case-sensitive match. "Listened" is found in the album table but
// gives null in the book table, so callers must be ready for null.
const VLSmartListCriterion *VLDocumentSmartListCriteria::criterionForTitle(const QString &title) const
{
    for (const VLSmartListCriterion &criterion : m_criteria) {
        if (criterion.title == title)
            return &criterion;
    }
    return nullptr;
}
