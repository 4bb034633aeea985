/*
 * Checks how one edit form works on several selected items at once, for books, albums, movies and
 * comics. Most tests follow the same path: an EditLibrary is made for one kind, select() gives it
 * items and fills the edit model, the test sets values, marks keys or edits rows, and save()
 * writes the marked keys back into the items. Marks drive the result, since a key that was never
 * touched is left alone in each item. Most expectations are plain strings produced by readable(),
 * so values, dates, lists and role records can sit in the same case tables. The tables run against
 * a fresh library for each case, so no case sees the marks or rows of another.
 */
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

#include "EditLibrary.h"
#include "ScopedTranslation.h"
#include "document/VLDocumentValueCache.h"
#include "model/VLAttributeKeys.h"
#include "model/VLSmartList.h"
#include "model/VLSmartListRule.h"
#include "platform/VLValue.h"

namespace {

namespace Key = VLAttributeKey;
using Model = VLMultipleItemEditModel;

// The name only labels a failure message; the kind is held by reference, so copying a Kind does
// not copy the document kind behind it.
struct Kind
{
    const char *name;
    const VLDocumentKind &kind;
};

// The order matters: MergesListsIntoEachItemsOwnList picks book, album, movie and comic by the
// indexes 0 to 3, so a new kind belongs at the end. The array is a function-local static, so it is
// built on the first call.
const std::array<Kind, 4> &kinds()
{
    static const std::array<Kind, 4> all = {{
        {"book", VLDocumentKind::book()},
        {"album", VLDocumentKind::album()},
        {"movie", VLDocumentKind::movie()},
        {"comic", VLDocumentKind::comic()},
    }};
    return all;
}

// Builds one role record as the RoleDicts keys hold them. Leaving out the role gives a null
// QString, which is turned into an empty one, so role("B") is a record with name "B" and role "",
// written "B/" by readable().
QVariantMap role(const QString &name, const QString &role = QString())
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("role"), role.isNull() ? QStringLiteral("") : role}};
}

// A value as the cases write what they expect: lists joined by "|", a role record as "name/role",
// "-" for nothing.
QString readable(const QVariant &value)
{
    // Tested before the types, so that a missing value reads "-". An empty list is expected to
    // read "" instead, and the keyword cases rely on telling the two apart.
    if (VLValue::isNothing(value))
        return QStringLiteral("-");
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap record = value.toMap();
        // The slash is written even when the role is empty, so "B/" differs from the plain name
        // "B" of a list without roles.
        return record.value(QStringLiteral("name")).toString() + u'/' + record.value(QStringLiteral("role")).toString();
    }
    // A string list and a variant list read the same, because toList() converts both. Each part
    // goes through readable() again, so a list of two records becomes "A/editor|B/".
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        QStringList parts;
        for (const QVariant &part : value.toList())
            parts << readable(part);
        return parts.join(u'|');
    }
    // Converted to local time first, so the same moment stored in another time specification still
    // reads the same. The ISO format stops at whole seconds, so milliseconds are not compared.
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toLocalTime().toString(Qt::ISODate);
    // A real bool reads "yes" or "no". A flag stored as a number falls through to toString() and
    // reads "1" or "0", which is why a key's stored type matters to the expectations.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("yes") : QStringLiteral("no");
    return value.toString();
}

// Sends the expected moment through readable() as well, so the expectation and the value found are
// formatted by the same rules and in the same time zone.
QString day(int day, int hour)
{
    return readable(EditLibrary::at(day, hour));
}

// --- Filling -------------------------------------------------------------------------------------

struct FillCase
{
    const char *name;
    QList<QVariantMap> items;
    QString key;
    // What the field shows, "-" for an empty field.
    QString shown;
};

// Covers the rule for each sort of value when items disagree: a genre becomes nothing, a rating
// becomes 0 and a flag becomes "no". An item without the value counts as disagreeing, whether it
// is the first or the last one. Keywords are the exception, since they show the part that is
// common to the items instead of all or nothing.
TEST(MultipleEditFilling, ShowsWhatEveryItemSharesInEveryKind)
{
    const QString poetry = QStringLiteral("Poetry");
    // A date is filled together with its precision flag. With the flag missing, even a single item
    // shows no date, so each of these samples sets both keys.
    const QVariantMap fullDate9 = {{Key::dateObtained, EditLibrary::at(3, 9)}, {Key::dateObtainedBitFlag, 0}};
    const QVariantMap fullDate18 = {{Key::dateObtained, EditLibrary::at(3, 18, 30)}, {Key::dateObtainedBitFlag, 0}};
    const QVariantMap yearDate = {{Key::dateObtained, EditLibrary::at(3, 9)}, {Key::dateObtainedBitFlag, 2}};
    const QVariantMap otherDay = {{Key::dateObtained, EditLibrary::at(4, 9)}, {Key::dateObtainedBitFlag, 0}};
    // Dates are compared by day, not by time: 9:00 and 18:30 on day 3 agree, and the field shows
    // 9:00, the first item's time. If the precisions differ (0 and 2), both the date and the flag
    // go empty; if the days differ, the flag goes empty although both items hold 0. The keys from
    // originalKey() hold the keywords as they were filled, and there no shared keyword gives an
    // empty list, "", not "-".
    const QList<FillCase> cases = {
        {"a genre every item has", {{{Key::genre, poetry}}, {{Key::genre, poetry}}}, Key::genre, poetry},
        {"a genre missing in the third", {{{Key::genre, poetry}}, {{Key::genre, poetry}}, {}}, Key::genre, "-"},
        {"a genre missing in the first", {{}, {{Key::genre, poetry}}}, Key::genre, "-"},
        {"different genres", {{{Key::genre, poetry}}, {{Key::genre, QStringLiteral("Prose")}}}, Key::genre, "-"},
        {"ratings 3 and 3", {{{Key::rating, 3}}, {{Key::rating, 3}}}, Key::rating, "3"},
        {"ratings 3 and 4", {{{Key::rating, 3}}, {{Key::rating, 4}}}, Key::rating, "0"},
        {"both signed", {{{Key::signedFlag, true}}, {{Key::signedFlag, true}}}, Key::signedFlag, "yes"},
        {"one signed", {{{Key::signedFlag, true}}, {{Key::signedFlag, false}}}, Key::signedFlag, "no"},
        {"the same day at different times", {fullDate9, fullDate18}, Key::dateObtained, day(3, 9)},
        {"the same day's precision", {fullDate9, fullDate18}, Key::dateObtainedBitFlag, "0"},
        {"different precisions: no date", {fullDate9, yearDate}, Key::dateObtained, "-"},
        {"different precisions: no precision", {fullDate9, yearDate}, Key::dateObtainedBitFlag, "-"},
        {"different days: no precision", {fullDate9, otherDay}, Key::dateObtainedBitFlag, "-"},
        {"a date without its precision", {{{Key::dateObtained, EditLibrary::at(3, 9)}}}, Key::dateObtained, "-"},
        {"keywords", {{{Key::keywords, QStringList {"x", "y"}}}, {{Key::keywords, QStringList {"y"}}}}, Key::keywords,
            "y"},
        {"keywords as filled", {{{Key::keywords, QStringList {"x", "y"}}}, {{Key::keywords, QStringList {"y"}}}},
            Model::originalKey(Key::keywords), "y"},
        {"no shared keyword", {{{Key::keywords, QStringList {"x"}}}, {{Key::keywords, QStringList {"z"}}}},
            Model::originalKey(Key::keywords), ""},
    };
    for (const Kind &kind : kinds()) {
        for (const FillCase &fill : cases) {
            EditLibrary library(kind.kind);
            library.select(fill.items);
            EXPECT_EQ(readable(library.edit.value(fill.key)), fill.shown) << kind.name << ": " << fill.name;
            // Filling must not mark anything. A mark left here would make a later save() write the
            // filled value into every item, although nobody had touched the field.
            EXPECT_TRUE(library.edit.boolDictionary().isEmpty()) << kind.name << ": " << fill.name;
        }
    }
}

// Unlike FillCase, each case names its own kind, because the list keys differ from kind to kind.
// Each entry of lists is the name list of one item, and rows is what the form should then show.
struct ListFillCase
{
    const char *name;
    const VLDocumentKind &kind;
    QString key;
    QList<QStringList> lists;
    QStringList rows;
};

TEST(MultipleEditFilling, ShowsTheNamesEveryItemListsAsRows)
{
    const QStringList ab = {"A", "B"}, bc = {"B", "C"}, a = {"A"}, c = {"C"};
    // A row appears only for a name that every item lists: {A, B} and {B, C} give the one row B,
    // and an item with an empty list leaves no rows at all. The order comes from the first item,
    // so {A, B} and {B, A} give A, B.
    const QList<ListFillCase> cases = {
        {"book authors", VLDocumentKind::book(), Key::authors, {ab, bc}, {"B"}},
        {"book authors apart", VLDocumentKind::book(), Key::authors, {a, c}, {}},
        {"book subjects", VLDocumentKind::book(), Key::locSubjects, {ab, {"B", "A"}}, {"A", "B"}},
        {"album artists", VLDocumentKind::album(), Key::artists, {ab, bc}, {"B"}},
        {"album tracks apart", VLDocumentKind::album(), Key::tracks, {a, c}, {}},
        {"movie directors", VLDocumentKind::movie(), Key::directors, {ab, bc}, {"B"}},
        {"movie directors, one without", VLDocumentKind::movie(), Key::directors, {{}, ab}, {}},
        {"comic artists", VLDocumentKind::comic(), Key::artists, {ab, bc}, {"B"}},
        {"comic characters apart", VLDocumentKind::comic(), Key::characters, {a, c}, {}},
        {"comic stories", VLDocumentKind::comic(), Key::stories, {ab, ab, bc}, {"B"}},
    };
    for (const ListFillCase &fill : cases) {
        EditLibrary library(fill.kind);
        QList<QVariantMap> items;
        for (const QStringList &names : fill.lists)
            items << QVariantMap {{fill.key, names}};
        library.select(items);
        EXPECT_EQ(library.rowNames(fill.key), fill.rows) << fill.name;
        // A filled row starts with its original and new name equal and is not flagged as new.
        // Later edits change the new name only, and the original is what tells save() which name
        // to look for in the items.
        for (const QVariant &row : library.edit.rows(fill.key)) {
            const QVariantMap entry = row.toMap();
            EXPECT_EQ(entry.value(Model::originalNameKey), entry.value(Model::newNameKey)) << fill.name;
            EXPECT_EQ(entry.value(Model::isNewKey).toInt(), 0) << fill.name;
        }
        // The key must be present even though its list is empty. Checking value() alone would not
        // show this, because it returns an empty list for a missing key too.
        EXPECT_TRUE(library.edit.removeDictionary().contains(fill.key)) << fill.name;
        EXPECT_TRUE(library.edit.removeDictionary().value(fill.key).isEmpty()) << fill.name;
    }
}

// A key with a leading underscore stands for a label: the underscore is dropped, the others become
// spaces, and the result is looked up in the "MultiEdit" context. So "_Words_Joined" asks for
// "Words Joined", and a label without a translation comes back as the words themselves.
TEST(MultipleEditFilling, LabelsComeFromTheMultiEditTable)
{
    const ScopedTranslation translation({{"Words Joined", "Translated words"}, {"Genre", "Gattung"}}, "MultiEdit");
    EXPECT_EQ(Model::valueForUndefinedKey(QStringLiteral("_Words_Joined")).toString(), "Translated words");
    EXPECT_EQ(Model::valueForUndefinedKey(QStringLiteral("_Genre")).toString(), "Gattung");
    EXPECT_EQ(Model::valueForUndefinedKey(QStringLiteral("_Not_Translated")).toString(), "Not Translated");
    // Without a leading underscore, or with nothing after it, the key is no label and gives an
    // invalid value, not an empty string.
    for (const char *other : {"_", "", "Genre", "genre_"})
        EXPECT_FALSE(Model::valueForUndefinedKey(QString::fromLatin1(other)).isValid()) << other;
}

// --- Marks -----------------------------------------------------------------------------------------

TEST(MultipleEditMarks, StayUntilTheNextFillingAndOnlyThenGo)
{
    EditLibrary library(VLDocumentKind::book());
    library.select({{{Key::genre, QStringLiteral("A")}}, {{Key::genre, QStringLiteral("A")}}});
    // The value ends where it began, yet the key stays marked. A mark records that the field was
    // touched, not that its value differs from the filled one.
    library.edit.setValue(Key::genre, QStringLiteral("B"));
    library.edit.setValue(Key::genre, QStringLiteral("A"));
    library.edit.mark(Key::ownedFlag);
    EXPECT_TRUE(library.edit.isMarked(Key::genre));
    EXPECT_TRUE(library.edit.isMarked(Key::ownedFlag));
    EXPECT_EQ(library.edit.value(Key::ownedFlag).toBool(), true) << "marking changes no value";

    // Filling again, even with the very same items, starts without marks.
    library.edit.handleItems(library.items);
    EXPECT_TRUE(library.edit.boolDictionary().isEmpty());
    // The refill has just emptied the marks, so one is set again; otherwise the check after
    // clear() would pass without clear() doing anything.
    library.edit.mark(Key::genre);
    library.edit.clear();
    EXPECT_TRUE(library.edit.boolDictionary().isEmpty());
    EXPECT_TRUE(library.edit.items().isEmpty());
    EXPECT_TRUE(library.edit.itemDictionary().isEmpty());
}

// An edited value lives in the model until save(), so cancelling has nothing to undo in the items.
// The model then has no items, and a save() after it returns false.
TEST(MultipleEditMarks, CancelWritesNothingAndLetsTheItemsGo)
{
    EditLibrary library(VLDocumentKind::album());
    library.select({{{Key::genre, QStringLiteral("A")}}, {}});
    library.edit.setValue(Key::genre, QStringLiteral("B"));
    library.edit.cancel();
    EXPECT_TRUE(library.edit.items().isEmpty());
    EXPECT_TRUE(library.edit.itemDictionary().isEmpty());
    EXPECT_FALSE(library.edit.save());
    EXPECT_EQ(library.items.at(0)->value(Key::genre).toString(), "A");
    EXPECT_FALSE(library.document->isDocumentEdited());
}

TEST(MultipleEditMarks, APrecisionMarksOnlyItselfAndIsOneOfThree)
{
    EditLibrary library(VLDocumentKind::movie());
    library.select({{}, {}});
    // Each pair is the precision asked for and the one kept: 0, 1 and 2 stay as they are, and 7,
    // outside that range, reads back as 0.
    for (const auto &[bit, stored] : std::initializer_list<std::pair<qint64, int>> {{1, 1}, {2, 2}, {0, 0}, {7, 0}}) {
        library.edit.setDateBit(bit, Key::dateUsed);
        EXPECT_EQ(library.edit.value(Key::dateUsedBitFlag).toInt(), stored) << bit;
    }
    // The four calls leave a single mark, on the flag and not on dateUsed. Were the date marked as
    // well, save() would also write the date on show, which is none where the items differ.
    EXPECT_EQ(library.edit.boolDictionary(), QSet<QString> {Key::dateUsedBitFlag});
}

// --- List rows ---------------------------------------------------------------------------------------

TEST(MultipleEditRows, EditAddAndRemoveKeepTheRemovalsOfSharedNamesOnly)
{
    EditLibrary library(VLDocumentKind::book());
    // A and B are shared and become rows 0 and 1. C is in the second item only, so it has no row
    // and no edit here can reach it.
    library.select({{{Key::authors, QStringList {"A", "B"}}}, {{Key::authors, QStringList {"A", "B", "C"}}}});
    Model &edit = library.edit;
    const QString authors = Key::authors;

    edit.setObjectValue(QStringLiteral("A"), library.rowOf(authors, "A"), authors);
    EXPECT_TRUE(edit.isMarked(authors)) << "an edit that changes nothing still marks";
    // The row is found by the name it shows, which is still "A" at this point. Afterwards it shows
    // "A2" but keeps "A" as its original name.
    edit.setObjectValue(QStringLiteral("A2"), library.rowOf(authors, "A"), authors);
    EXPECT_EQ(library.rowNames(authors), QStringList({"A2", "B"}));

    // The new row goes to the end, at index 2 behind A2 and B, and carries the flag that marks it
    // as new.
    edit.addAttributeWithKey(authors);
    EXPECT_EQ(edit.rows(authors).last().toMap().value(Model::isNewKey).toInt(), 1);
    edit.setObjectValue(QStringLiteral("D"), 2, authors);
    // The result is the row to select next. Index 2 was the last of three rows, so none moves into
    // its place. No item holds "D" yet, so its name does not go into the removals either.
    EXPECT_EQ(edit.removeAttributeWithRow(2, authors), -1) << "the last row leaves no row to select";
    EXPECT_TRUE(edit.removeDictionary().value(authors).isEmpty()) << "a row added here is only dropped";

    // Text of blanks only counts as removing the row: the row goes away and its original name B
    // joins the names to be taken out of the items.
    edit.setObjectValue(QStringLiteral("  \t"), library.rowOf(authors, "B"), authors);
    EXPECT_EQ(edit.removeDictionary().value(authors), QStringList({"B"}));
    EXPECT_EQ(library.rowNames(authors), QStringList({"A2"}));

    // The row shows "A2", but the items still hold "A", so "A" is the name recorded. Recording the
    // name on show would leave the old one in every item after the save.
    EXPECT_EQ(edit.removeAttributeWithRow(0, authors), -1);
    EXPECT_EQ(edit.removeDictionary().value(authors), QStringList({"B", "A"})) << "the original name is removed";
    // With no rows left, index 0 is out of range just as -1 is. Both return -1 and leave the
    // removals as they were.
    EXPECT_EQ(edit.removeAttributeWithRow(0, authors), -1) << "nothing selected, nothing removed";
    EXPECT_EQ(edit.removeAttributeWithRow(-1, authors), -1);
}

TEST(MultipleEditRows, RemovingARowSelectsTheOneThatTakesItsPlace)
{
    EditLibrary library(VLDocumentKind::comic());
    library.select(
        {{{Key::stories, QStringList {"S1", "S2", "S3"}}}, {{Key::stories, QStringList {"S1", "S2", "S3"}}}});
    // With rows S1, S2 and S3, removing index 1 moves S3 up to index 1, so 1 is returned and the
    // selection can stay where it is.
    EXPECT_EQ(library.edit.removeAttributeWithRow(1, Key::stories), 1);
    EXPECT_EQ(library.rowNames(Key::stories), QStringList({"S1", "S3"}));
}

// --- Saving ------------------------------------------------------------------------------------------

struct SaveCase
{
    const char *name;
    QList<QVariantMap> items;
    // The edits also get the library, so that they can look up a row by its name. They run after
    // select(), when the rows exist, and must mark at least one key, because expectSaved()
    // requires save() to return true.
    std::function<void(Model &, const EditLibrary &)> edits;
    QString key;
    // Each item's value under the key after the save.
    QStringList expected;
};

// Plays one case from selection to save and then reads the key from every item in the order of
// selection, so expected needs one entry for each item. The key that is read need not be the one
// that was edited.
void expectSaved(const Kind &kind, const SaveCase &save)
{
    EditLibrary library(kind.kind);
    library.select(save.items);
    save.edits(library.edit, library);
    EXPECT_TRUE(library.edit.save()) << kind.name << ": " << save.name;
    QStringList found;
    for (VLItem *item : library.items)
        found << readable(item->value(save.key));
    EXPECT_EQ(found, save.expected) << kind.name << ": " << save.name;
}

TEST(MultipleEditSaving, WritesTheMarkedValuesIntoEveryItemOfEveryKind)
{
    // A library's opening settles the default country and currency, from the system's language or
    // else the program's own; the expected codes are read once it has.
    {
        const EditLibrary opened(VLDocumentKind::book());
    }
    const QString currency = VLDocument::defaultCurrencyCode();
    const QVariantMap lent = {{Key::lentToName, QStringLiteral("Ann")}};
    // Some keys do not simply take the value in the field. An emptied country or currency, blank
    // text included, becomes the program's default, as does a marked currency the items do not
    // share. A date used also sets the used flag, and a borrower's detail alone makes the item
    // lent out. A typed date leaves each item's own precision in place, and a chosen precision
    // leaves each item's own date.
    const QList<SaveCase> cases = {
        {"a typed genre", {{{Key::genre, QStringLiteral("Poetry")}}, {}},
            [](Model &edit, const EditLibrary &) { edit.setValue(Key::genre, QStringLiteral("Drama")); }, Key::genre,
            {"Drama", "Drama"}},
        {"an emptied genre", {{{Key::genre, QStringLiteral("Poetry")}}, {{Key::genre, QStringLiteral("Prose")}}},
            [](Model &edit, const EditLibrary &) {
                // The second call wins, and the mark stays although the field ends up empty. Both
                // genres are therefore cleared rather than skipped as untouched.
                edit.setValue(Key::genre, QStringLiteral("Drama"));
                edit.setValue(Key::genre, {});
            },
            Key::genre, {"-", "-"}},
        {"a genre changed back", {{{Key::genre, QStringLiteral("A")}}, {{Key::genre, QStringLiteral("A")}}},
            [](Model &edit, const EditLibrary &) {
                // Ends on the filled value but still marked, so save() returns true and writes "A"
                // again.
                edit.setValue(Key::genre, QStringLiteral("B"));
                edit.setValue(Key::genre, QStringLiteral("A"));
            },
            Key::genre, {"A", "A"}},
        {"an emptied country", {{{Key::locale, QStringLiteral("DE")}}, {{Key::locale, QStringLiteral("FR")}}},
            [](Model &edit, const EditLibrary &) { edit.setValue(Key::locale, {}); }, Key::locale,
            {VLDocument::defaultLocaleCode(), VLDocument::defaultLocaleCode()}},
        {"an emptied currency",
            {{{Key::priceLocale, QStringLiteral("EUR")}}, {{Key::priceLocale, QStringLiteral("GBP")}}},
            [](Model &edit, const EditLibrary &) { edit.setValue(Key::priceLocale, QStringLiteral(" ")); },
            Key::priceLocale, {currency, currency}},
        {"an emptied currency paid", {{{Key::pricePaidLocale, QStringLiteral("EUR")}}, {}},
            [](Model &edit, const EditLibrary &) { edit.mark(Key::pricePaidLocale); }, Key::pricePaidLocale,
            {currency, currency}},
        {"a chosen country", {{}, {}},
            [](Model &edit, const EditLibrary &) { edit.setValue(Key::locale, QStringLiteral("DE")); }, Key::locale,
            {"DE", "DE"}},
        {"a date used makes used", {{{Key::usedFlag, false}}, {}},
            [](Model &edit, const EditLibrary &) { edit.setValue(Key::dateUsed, EditLibrary::at(4, 10)); },
            Key::usedFlag, {"yes", "yes"}},
        {"a date typed keeps each precision",
            {{{Key::dateObtained, EditLibrary::at(1, 9)}, {Key::dateObtainedBitFlag, 1}},
                {{Key::dateObtained, EditLibrary::at(2, 9)}, {Key::dateObtainedBitFlag, 2}}},
            [](Model &edit, const EditLibrary &) { edit.setValue(Key::dateObtained, EditLibrary::at(9, 12)); },
            Key::dateObtainedBitFlag, {"1", "2"}},
        {"a date typed", {{}, {{Key::dateObtained, EditLibrary::at(2, 9)}}},
            [](Model &edit, const EditLibrary &) { edit.setValue(Key::dateObtained, EditLibrary::at(9, 12)); },
            Key::dateObtained, {day(9, 12), day(9, 12)}},
        // Before, choosing a precision also wrote the date shown, which is none where the dates
        // differ: every item lost its date.
        {"a precision where the dates differ keeps each date",
            {{{Key::datePublished, EditLibrary::at(1, 9)}, {Key::datePublishedBitFlag, 0}},
                {{Key::datePublished, EditLibrary::at(2, 9)}, {Key::datePublishedBitFlag, 0}}},
            [](Model &edit, const EditLibrary &) { edit.setDateBit(2, Key::datePublished); }, Key::datePublished,
            {day(1, 9), day(2, 9)}},
        {"a precision where the dates differ",
            {{{Key::datePublished, EditLibrary::at(1, 9)}, {Key::datePublishedBitFlag, 0}},
                {{Key::datePublished, EditLibrary::at(2, 9)}, {Key::datePublishedBitFlag, 1}}},
            [](Model &edit, const EditLibrary &) { edit.setDateBit(2, Key::datePublished); }, Key::datePublishedBitFlag,
            {"2", "2"}},
        {"a rating", {{{Key::rating, 1}}, {}}, [](Model &edit, const EditLibrary &) { edit.setValue(Key::rating, 5); },
            Key::rating, {"5", "5"}},
        {"a touched flag that differed", {{{Key::signedFlag, true}}, {{Key::signedFlag, false}}},
            [](Model &edit, const EditLibrary &) { edit.mark(Key::signedFlag); }, Key::signedFlag, {"no", "no"}},
        {"an untouched flag that differed", {{{Key::signedFlag, true}}, {{Key::signedFlag, false}}},
            [](Model &edit, const EditLibrary &) { edit.setValue(Key::genre, QStringLiteral("x")); }, Key::signedFlag,
            {"yes", "no"}},
        {"a keyword changed", {{{Key::keywords, QStringList {"x", "y"}}}, {{Key::keywords, QStringList {"y", "z"}}}},
            [](Model &edit, const EditLibrary &) { edit.setValue(Key::keywords, QStringList {"w"}); }, Key::keywords,
            {"x|w", "z|w"}},
        {"keywords added, blanks not", {{{Key::keywords, QStringList {"x"}}}, {{Key::keywords, QStringList {"z"}}}},
            [](Model &edit, const EditLibrary &) {
                // Keywords are merged, not replaced. Names shown as shared but no longer in the
                // field are taken out of each item, and new ones are appended: {x, y} and {y, z}
                // show y, so typing {w} gives x|w and z|w. Here {x} and {z} share nothing, so
                // nothing is taken out, the blank entry is skipped, and the results are x|k|m and
                // z|k|m.
                edit.setValue(Key::keywords, QStringList {"k", " ", "m"});
            },
            Key::keywords, {"x|k|m", "z|k|m"}},
        {"keywords emptied", {{{Key::keywords, QStringList {"x", "y"}}}, {{Key::keywords, QStringList {"y"}}}},
            [](Model &edit, const EditLibrary &) { edit.setValue(Key::keywords, QStringList {}); }, Key::keywords,
            {"x", ""}},
        // Before, "No" followed by a borrower lent every item anew to that borrower alone.
        {"not lent out, whatever the borrower", {lent, {}},
            [](Model &edit, const EditLibrary &) {
                // A marked "not lent" overrides the borrower and the due date, although both are
                // set after it. The order of the calls must not decide whether the items end up
                // lent.
                edit.setValue(Key::lentOutFlag, false);
                edit.setValue(Key::lentToName, QStringLiteral("Bob"));
                edit.setValue(Key::dateDue, EditLibrary::at(20, 12));
            },
            Key::isLentOut, {"no", "no"}},
        {"not lent out: no borrower", {lent, {}},
            [](Model &edit, const EditLibrary &) {
                // A mark without a value saves what the flag shows. With one item lent and the
                // other not, that counts as not lent, so "Ann" is cleared from the first item and
                // "Bob" reaches neither.
                edit.mark(Key::lentOutFlag);
                edit.setValue(Key::lentToName, QStringLiteral("Bob"));
            },
            Key::lentToName, {"-", "-"}},
        {"lent out to a borrower", {lent, {}},
            [](Model &edit, const EditLibrary &) {
                // With the flag set to true the borrower is written to both items, replacing "Ann"
                // in the first and lending the second.
                edit.setValue(Key::lentOutFlag, true);
                edit.setValue(Key::lentToName, QStringLiteral("Bob"));
            },
            Key::lentToName, {"Bob", "Bob"}},
        {"a borrower alone lends", {{}, {}},
            [](Model &edit, const EditLibrary &) { edit.setValue(Key::lentToEmail, QStringLiteral("b@example.org")); },
            Key::isLentOut, {"yes", "yes"}},
        {"a past due date makes overdue", {lent, lent},
            [](Model &edit, const EditLibrary &) {
                // Taken from the clock, because being overdue depends on the current time. A fixed
                // day would lie in the past or the future depending on when the test runs.
                edit.setValue(Key::dateDue, QDateTime::currentDateTime().addDays(-3));
            },
            Key::isOverdue, {"yes", "yes"}},
    };
    for (const Kind &kind : kinds()) {
        for (const SaveCase &save : cases)
            expectSaved(kind, save);
    }
}

// Ties a save case to one kind, for list keys that do not apply to all four.
struct KindSaveCase
{
    const Kind kind;
    SaveCase save;
};

// Returns an edit to be run later. The strings are captured by value, since the arguments are gone
// by the time the case runs, and the row is looked up only then, because no rows exist before
// select(). A blank new name turns the rename into a removal.
std::function<void(Model &, const EditLibrary &)> rename(const QString &key, const QString &from, const QString &to)
{
    return [=](Model &edit, const EditLibrary &library) { edit.setObjectValue(to, library.rowOf(key, from), key); };
}

// Given a name that no row shows, the edit removes nothing but still marks the key. The case "a
// list marked but not changed" uses this to check that a save then leaves each list and its order
// as they were.
std::function<void(Model &, const EditLibrary &)> removeRow(const QString &key, const QString &name)
{
    return [=](Model &edit, const EditLibrary &library) { edit.removeAttributeWithRow(library.rowOf(key, name), key); };
}

// New rows, each given the text (an empty text leaves the row empty).
std::function<void(Model &, const EditLibrary &)> addRows(const QString &key, const QStringList &texts)
{
    // Each new row is appended, so size() - 1 is the index of the row just added.
    return [=](Model &edit, const EditLibrary &) {
        for (const QString &text : texts) {
            edit.addAttributeWithKey(key);
            // Blank text given to setObjectValue() counts as a removal, so it is not called for an
            // empty text. The row then stays in the model without a name, and save() has to pass
            // over it.
            if (!text.isEmpty())
                edit.setObjectValue(text, edit.rows(key).size() - 1, key);
        }
    };
}

// Only the shared names are on show, so a save must apply the row edits to each item's own list
// and leave the names and roles it does not show. Writing the rows as the new list would lose A
// from the first item and C from the second.
TEST(MultipleEditSaving, MergesListsIntoEachItemsOwnList)
{
    const Kind book = kinds()[0], album = kinds()[1], movie = kinds()[2], comic = kinds()[3];
    // These two lists share only B, so the form shows the single row B. Renaming it to B2 must
    // give "A/editor|B2/" and "B2/|C/translator": the same positions, with the roles of A and C
    // kept.
    const QVariantList editorAndB = {role("A", "editor"), role("B")};
    const QVariantList bAndTranslator = {role("B"), role("C", "translator")};
    const QList<QVariantMap> authors = {{{Key::authorRoleDicts, editorAndB}}, {{Key::authorRoleDicts, bAndTranslator}}};
    // B has the credit "inks" in both items, so a rename can be seen to carry the credit along,
    // while A and C show that the credits of names without a row stay.
    const QList<QVariantMap> comicArtists
        = {{{Key::artistRoleDicts, QVariantList {role("A", "pencils"), role("B", "inks")}}},
            {{Key::artistRoleDicts, QVariantList {role("B", "inks"), role("C")}}}};
    // The second item has Foe alone. Removing Foe there leaves an empty list, read as "" and not
    // "-".
    const QList<QVariantMap> comicCharacters
        = {{{Key::characterRoleDicts, QVariantList {role("Hero", "cameo"), role("Foe", "villain")}}},
            {{Key::characterRoleDicts, QVariantList {role("Foe", "villain")}}}};
    // Makes two items that differ only in the name list under one key, for lists whose entries
    // have no role.
    const auto names = [](const QString &key, const QStringList &first, const QStringList &second) {
        return QList<QVariantMap> {{{key, first}}, {{key, second}}};
    };
    // Author, artist and character rows are edited under the plain name key, but most of these
    // cases read the RoleDicts key, where a lost role would show. Added names are trimmed and go
    // to the end of each item's list: " 3" turns {1, 2} and {2} into 1|2|3 and 2|3. The
    // authorsWithTypes case checks that the text derived from the authors follows a rename.
    const QList<KindSaveCase> cases = {
        {book,
            {"an author renamed keeps roles and places", authors, rename(Key::authors, "B", "B2"), Key::authorRoleDicts,
                {"A/editor|B2/", "B2/|C/translator"}}},
        {book,
            {"a shared author removed", authors, removeRow(Key::authors, "B"), Key::authorRoleDicts,
                {"A/editor", "C/translator"}}},
        {book,
            {"a shared author emptied", authors, rename(Key::authors, "B", " "), Key::authorRoleDicts,
                {"A/editor", "C/translator"}}},
        {book,
            {"blank new rows add nothing", authors, addRows(Key::authors, {"", ""}), Key::authorRoleDicts,
                {"A/editor|B/", "B/|C/translator"}}},
        // Before, a new author took the role of the item's last author ("translator").
        {book,
            {"a new author is trimmed and has the empty role", authors, addRows(Key::authors, {"  D \t"}),
                Key::authorRoleDicts, {"A/editor|B/|D/", "B/|C/translator|D/"}}},
        {book,
            {"the shown author texts follow", names(Key::authors, {"A", "B"}, {"B"}), rename(Key::authors, "B", "B2"),
                "authorsWithTypes", {"A|B2", "B2"}}},
        {book,
            {"subjects", names(Key::locSubjects, {"S", "T"}, {"U", "T"}), rename(Key::locSubjects, "T", "T2"),
                Key::locSubjects, {"S|T2", "U|T2"}}},
        {book,
            {"a list marked but not changed", names(Key::locSubjects, {"S", "T"}, {"T", "U"}),
                removeRow(Key::locSubjects, "none"), Key::locSubjects, {"S|T", "T|U"}}},
        {album,
            {"album artists", names(Key::artists, {"A", "B"}, {"B", "C"}), rename(Key::artists, "B", "B2"),
                Key::artists, {"A|B2", "B2|C"}}},
        {album,
            {"album tracks", names(Key::tracks, {"1", "2"}, {"2"}), addRows(Key::tracks, {" 3"}), Key::tracks,
                {"1|2|3", "2|3"}}},
        {movie,
            {"movie directors", names(Key::directors, {"A", "B"}, {"B", "C"}), removeRow(Key::directors, "B"),
                Key::directors, {"A", "C"}}},
        // Before, touching a comic's artists or characters stripped every credit and character role.
        {comic,
            {"comic artists keep their credits", comicArtists, rename(Key::artists, "B", "B2"), Key::artistRoleDicts,
                {"A/pencils|B2/inks", "B2/inks|C/"}}},
        {comic,
            {"a new comic artist has no credit", comicArtists, addRows(Key::artists, {"D"}), Key::artistRoleDicts,
                {"A/pencils|B/inks|D/", "B/inks|C/|D/"}}},
        {comic,
            {"comic characters keep their roles", comicCharacters, removeRow(Key::characters, "Foe"),
                Key::characterRoleDicts, {"Hero/cameo", ""}}},
        {comic,
            {"a comic character renamed", comicCharacters, rename(Key::characters, "Foe", "Nemesis"),
                Key::characterRoleDicts, {"Hero/cameo|Nemesis/villain", "Nemesis/villain"}}},
        {comic,
            {"comic stories", names(Key::stories, {"S1", "S2"}, {"S2"}), addRows(Key::stories, {"S3"}), Key::stories,
                {"S1|S2|S3", "S2|S3"}}},
    };
    for (const KindSaveCase &each : cases)
        expectSaved(each.kind, each.save);
}

TEST(MultipleEditSaving, ReportsTheItemsToTheLibraryOnce)
{
    EditLibrary library(VLDocumentKind::book());
    library.select({{}, {}, {}});
    // Read before the edit, as the lower bound for the modification time after the save.
    const QDateTime before = library.items.at(0)->value(Key::dateModified).toDateTime();
    int changes = 0;
    QObject scope; // ends the connection before the locals it writes to
    // Counts the signal, so that three changed items can be told from three separate reports: the
    // document must announce its change once for the whole save.
    QObject::connect(library.document.get(), &VLDocument::editedChanged, &scope, [&changes](bool) { ++changes; });
    library.edit.setValue(Key::series, QStringLiteral("Saga"));

    EXPECT_TRUE(library.edit.save());
    EXPECT_TRUE(library.edit.items().isEmpty());
    EXPECT_TRUE(library.document->isDocumentEdited());
    EXPECT_EQ(changes, 1);
    QSet<QString> oids;
    for (VLItem *item : library.items) {
        oids << item->oid();
        // Equal times are accepted, because selecting and saving can fall within the same tick of
        // the clock.
        EXPECT_GE(item->value(Key::dateModified).toDateTime(), before);
        EXPECT_TRUE(library.document->mainCache().values(Key::series).contains(QStringLiteral("Saga")));
    }
    // All three items must be reported as updated, although the save gives a single signal.
    EXPECT_EQ(library.document->oidsUpdated(), oids);
}

TEST(MultipleEditSaving, TheItemsJoinTheSmartListsTheyNowMeet)
{
    EditLibrary library(VLDocumentKind::movie());
    auto *poetry = library.document->managedObjectContext()->insertNewObject<VLSmartList>(VLSmartList::entityName);
    // One rule, met by items whose genre contains "Poetry". It compares text, and its value sits
    // in a map of its own under rhs.
    poetry->setQualifiers({QVariantMap {{VLRuleKey::lhs, Key::genre}, {VLRuleKey::lhsKey, Key::genre},
        {VLRuleKey::type, VLRuleType::text}, {VLRuleKey::op, VLRuleOperator::contains}, {VLRuleKey::toMany, 0},
        {VLRuleKey::rhs, QVariantMap {{VLRuleKey::value, "Poetry"}}}}});
    poetry->setValue(VLSmartList::andOrFlagKey, false);
    library.document->setItemLists({poetry});
    // Neither item meets the rule yet, one having no genre and the other "Prose". Both can
    // therefore become members only through the genre that the save writes.
    library.select({{}, {{Key::genre, QStringLiteral("Prose")}}});
    library.edit.setSelectedListRow(1);
    library.edit.setValue(Key::genre, QStringLiteral("Poetry"));

    EXPECT_TRUE(library.edit.save());
    const QStringList members = poetry->itemOids();
    // Compared as sets, because the order of the members is not part of what is checked.
    EXPECT_EQ(QSet<QString>(members.cbegin(), members.cend()),
        QSet<QString>({library.items.at(0)->oid(), library.items.at(1)->oid()}));
}

// Without marks save() returns false but still lets the items go, so a caller cannot take false to
// mean that the form is still filled. The items differ in genre and the field shows nothing, so
// writing it anyway would clear "A" from the first item.
TEST(MultipleEditSaving, NothingMarkedChangesNothing)
{
    for (const Kind &kind : kinds()) {
        EditLibrary library(kind.kind);
        library.select({{{Key::genre, QStringLiteral("A")}}, {}});
        const QDateTime modified = library.items.at(0)->value(Key::dateModified).toDateTime();
        EXPECT_FALSE(library.edit.save()) << kind.name;
        EXPECT_TRUE(library.edit.items().isEmpty()) << kind.name;
        EXPECT_FALSE(library.document->isDocumentEdited()) << kind.name;
        EXPECT_TRUE(library.document->oidsUpdated().isEmpty()) << kind.name;
        // An unchanged modification time shows that the items were not written at all, not even
        // with their old values.
        EXPECT_EQ(library.items.at(0)->value(Key::dateModified).toDateTime(), modified) << kind.name;
        EXPECT_EQ(library.items.at(1)->value(Key::genre), QVariant()) << kind.name;
    }
}

// A value of each type that every entry can be given and read back.
QVariant sampleValue(const VLMultipleItemEditModel::Entry &entry)
{
    using Type = VLMultipleItemEditModel::Entry::Type;
    // Keys that need a value of their own, such as a count or a country or currency code, where
    // the general "Sample" text would not suit.
    static const QMap<QString, QVariant> particular = {
        {Key::copies, 3},
        {Key::locale, QStringLiteral("DE")},
        {Key::priceLocale, QStringLiteral("EUR")},
        {Key::pricePaidLocale, QStringLiteral("GBP")},
        {Key::lentToEmail, QStringLiteral("ann@example.org")},
        {Key::issueCount, 12},
    };
    // Looked up before the type, so that these keys do not get the general sample of their type.
    if (particular.contains(entry.key))
        return particular.value(entry.key);
    switch (entry.type) {
    case Type::Object:
        // The precision flags are stored under the Object type too, but accept only 0, 1 and 2, so
        // they are told apart by the end of their key. The sample 1 also differs from 0, the
        // fallback for a precision out of range.
        return entry.key.endsWith(QStringLiteral("BitFlag")) ? QVariant(1) : QVariant(QStringLiteral("Sample"));
    case Type::Date:
        return EditLibrary::at(7, 12);
    case Type::Boolean:
        // All samples go into one save, and there a lentOutFlag of false would drop the borrower
        // set along with it.
        return true;
    case Type::Rating:
        return 4;
    case Type::Array:
    case Type::FlatArray:
        return QStringList {QStringLiteral("Sample")};
    }
    return {};
}

// Takes the entries from each kind's own document, so an attribute added to a kind is tested
// without a new case. It needs a sample that survives the round trip, which may mean an entry in
// the particular map of sampleValue().
TEST(MultipleEditSaving, EveryEntryOfEveryKindIsWrittenAndReadsBack)
{
    using Type = VLMultipleItemEditModel::Entry::Type;
    for (const Kind &kind : kinds()) {
        EditLibrary library(kind.kind);
        library.select({{}, {}});
        const QList<VLMultipleItemEditModel::Entry> entries = library.document->multipleEditableAttributes();
        for (const auto &entry : entries) {
            // Array entries are edited as rows, so the sample is typed into a new row; the other
            // types, FlatArray among them, take their value directly. addRows() only returns the
            // edit, so it is called on the spot.
            if (entry.type == Type::Array)
                addRows(entry.key, {QStringLiteral("Sample")})(library.edit, library);
            else
                library.edit.setValue(entry.key, sampleValue(entry));
        }
        // Stops the whole test if a save fails, since reading the values back would then only add
        // a failure for every entry.
        ASSERT_TRUE(library.edit.save()) << kind.name;
        for (VLItem *item : library.items) {
            for (const auto &entry : entries) {
                const QVariant expected = sampleValue(entry);
                const QVariant found = item->value(entry.key);
                // Compared by truth, because readable() would give "1" for a flag stored as a
                // number and "yes" for the sample.
                if (entry.type == Type::Boolean)
                    EXPECT_TRUE(found.toBool()) << kind.name << ": " << entry.key.toStdString();
                else
                    EXPECT_EQ(readable(found), readable(expected)) << kind.name << ": " << entry.key.toStdString();
            }
        }
    }
}

} // namespace
