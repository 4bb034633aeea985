/*
 * Checks the text an item gives for each key of the notes export, under the rules that VLItem
 * holds for all kinds. Each test sets values by key or by setter, asks for the text through
 * notesText and compares it with a literal or with the standard date formatter's answer. A null
 * QString means that the key has nothing to export, which the tests keep apart from a text. Prices
 * also depend on formatters shared by the whole process, so the suite prepares those before its
 * first test.
 */
#include <QLocale>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "model/VLLibraryDefaults.h"
#include "foundation/VLDateUtil.h"
#include "model/VLItem.h"

namespace {

// The common rules alone, whatever the item's kind answers first.
QString notesText(const VLItem *item, const QString &key)
{
    // The qualified name turns virtual dispatch off, so an override in the item's own class is not
    // run.
    return item->VLItem::exportToIPodStringForKey(key);
}

// The currency formatters are made once, with the separators of the locale of their first use:
// these tests make them under the C locale, as an English-speaking user has it.
class ItemNotes : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QLocale::setDefault(QLocale::c());
        // The result is dropped, as the call is made for its side effect: it creates the
        // formatters while the C locale is the default. The system locale can return right after,
        // and 12.5 is still written as $12.50.
        VLLibraryDefaults::formatterForLocale(QStringLiteral("USD"));
        QLocale::setDefault(QLocale::system());
    }

    LibraryFixture library;
    VLItem *item = library.insertItem();
};

TEST_F(ItemNotes, Title)
{
    // A title that was never set gives null; "Untitled" is the answer only for one that is set but
    // blank.
    EXPECT_TRUE(notesText(item, QStringLiteral("title")).isNull());
    struct Case
    {
        QString title;
        QString text;
    };
    // Blanks decide whether a title counts as empty, but they are not trimmed from one that has
    // other characters: " Dune \n" comes back whole.
    const Case cases[] = {
        {QStringLiteral("   "), QStringLiteral("Untitled")},
        {QStringLiteral(""), QStringLiteral("Untitled")},
        {QStringLiteral(" Dune \n"), QStringLiteral(" Dune \n")},
    };
    for (const Case &test : cases) {
        item->setValue(QStringLiteral("title"), test.title);
        EXPECT_EQ(notesText(item, QStringLiteral("title")), test.text) << test.title.toStdString();
    }
}

TEST_F(ItemNotes, RatingAsStarsAndDots)
{
    const QString star(QChar(0x2605));
    const QString dot(QChar(0x00B7));
    struct Case
    {
        int rating;
        QString text;
    };
    // The text has five characters whatever the rating: 2 gives two stars and three dots. Ratings
    // outside the range are clamped, so -4 reads as 0 and 7 reads as 5.
    const Case cases[] = {
        {-4, dot.repeated(5)},
        {0, dot.repeated(5)},
        {1, star + dot.repeated(4)},
        {2, star.repeated(2) + dot.repeated(3)},
        {3, star.repeated(3) + dot.repeated(2)},
        {4, star.repeated(4) + dot},
        {5, star.repeated(5)},
        {7, star.repeated(5)},
    };
    for (const Case &test : cases) {
        item->setValue(QStringLiteral("rating"), test.rating);
        EXPECT_EQ(notesText(item, QStringLiteral("rating")), test.text) << test.rating;
    }
}

TEST_F(ItemNotes, PricesInTheirCurrency)
{
    EXPECT_TRUE(notesText(item, QStringLiteral("price")).isNull());
    item->setValue(QStringLiteral("price"), 12.5);
    // No currency was set, so a new item's price is in dollars.
    EXPECT_EQ(notesText(item, QStringLiteral("price")), QStringLiteral("$12.50"));
    item->setPricePaidLocale(QStringLiteral("GBP"));
    item->setValue(QStringLiteral("pricePaid"), 3.0);
    EXPECT_EQ(notesText(item, QStringLiteral("pricePaid")), QStringLiteral("£3.00"));

    // A currency record whose code has no formatter: no text.
    VLStoredObject *unknown = library.context->insertNewObject(QStringLiteral("VLPriceLocale"));
    unknown->setValue(QStringLiteral("code"), QStringLiteral("QQQ"));
    item->setObject(VLItem::priceLocaleKey, unknown);
    EXPECT_TRUE(notesText(item, QStringLiteral("price")).isNull());
    // One without a code: the dollar's formatter.
    unknown->setValue(QStringLiteral("code"), QString());
    // The record was changed in place and not set on the item again, so the formatter is chosen
    // from the record's code each time a text is asked for.
    EXPECT_EQ(notesText(item, QStringLiteral("price")), QStringLiteral("$12.50"));
}

TEST_F(ItemNotes, FlagsAsYesOrNo)
{
    struct Case
    {
        const char *key;
        QString text;
    };
    // The keys with and without the "Flag" ending give the same text. A flag has a text from the
    // start: a new item is owned, and its other flags answer "No" and not null.
    const Case newItem[] = {
        {"ownedFlag", "Yes"},
        {"owned", "Yes"},
        {"signedFlag", "No"},
        {"signed", "No"},
        {"lentOutFlag", "No"},
        {"usedFlag", "No"},
    };
    for (const Case &test : newItem)
        EXPECT_EQ(notesText(item, QString::fromLatin1(test.key)), test.text) << test.key;

    item->setValue(QStringLiteral("ownedFlag"), false);
    item->setValue(QStringLiteral("signedFlag"), true);
    item->setValue(QStringLiteral("usedFlag"), true);
    item->setLentOutFlag(true);
    const Case changed[] = {
        {"ownedFlag", "No"},
        {"owned", "No"},
        {"signedFlag", "Yes"},
        {"signed", "Yes"},
        {"lentOutFlag", "Yes"},
        {"usedFlag", "Yes"},
    };
    for (const Case &test : changed)
        EXPECT_EQ(notesText(item, QString::fromLatin1(test.key)), test.text) << test.key;
}

TEST_F(ItemNotes, DatesAtTheirPrecisionOrInFull)
{
    const QDateTime yearOnly(QDate(1999, 6, 15), QTime(12, 0));
    const QDateTime day(QDate(2023, 2, 1), QTime(0, 0));
    // Each of these dates has its precision under its own key plus "BitFlag". With 2 the text for
    // 15 June 1999 is just "1999".
    for (const char *key : {"dateObtained", "dateUsed", "datePublished", "originalDatePublished"}) {
        const QString dateKey = QString::fromLatin1(key);
        EXPECT_TRUE(notesText(item, dateKey).isNull()) << key;
        item->setValue(dateKey, yearOnly);
        item->setValue(dateKey + QStringLiteral("BitFlag"), 2);
        EXPECT_EQ(notesText(item, dateKey), QStringLiteral("1999")) << key;
        item->setValue(dateKey + QStringLiteral("BitFlag"), 0);
        // Going back to 0 brings the full date from the same stored value, so the precision shapes
        // the text and leaves the date as it was.
        EXPECT_EQ(notesText(item, dateKey), VLDateUtil::standardDateFormatter().stringFromDate(yearOnly)) << key;
    }
    // The four dates from here on are checked without a precision and come out in full.
    EXPECT_TRUE(notesText(item, QStringLiteral("dateLent")).isNull());
    item->setDateLent(day);
    item->setDateDue(day.addDays(30));
    item->setValue(QStringLiteral("dateAdded"), day);
    item->setValue(QStringLiteral("dateModified"), day.addDays(1));
    const VLDatePattern full = VLDateUtil::standardDateFormatter();
    EXPECT_EQ(notesText(item, QStringLiteral("dateLent")), full.stringFromDate(day));
    EXPECT_EQ(notesText(item, QStringLiteral("dateDue")), full.stringFromDate(day.addDays(30)));
    EXPECT_EQ(notesText(item, QStringLiteral("dateAdded")), full.stringFromDate(day));
    EXPECT_EQ(notesText(item, QStringLiteral("dateModified")), full.stringFromDate(day.addDays(1)));
}

TEST_F(ItemNotes, KeywordsJoined)
{
    EXPECT_TRUE(notesText(item, QStringLiteral("keywords")).isNull());
    item->setKeywords({QStringLiteral("sea"), QStringLiteral("ships")});
    // The notes put a comma and a space between keywords; the search text puts only a space there.
    EXPECT_EQ(notesText(item, QStringLiteral("keywords")), QStringLiteral("sea, ships"));
}

TEST_F(ItemNotes, OtherKeysAsStored)
{
    item->setValue(QStringLiteral("copies"), 2);
    item->setValue(QStringLiteral("condition"), QStringLiteral("  "));
    item->setValue(QStringLiteral("notes"), QStringLiteral("First\nsecond "));
    item->setLentToName(QStringLiteral("Ann"));
    struct Case
    {
        const char *key;
        QString text; // null: nothing
    };
    // A text of blanks alone, as in "condition", gives null, while "notes" keeps its line feed and
    // its last blank. "locale" answers "US" though it was never set. An unknown key and an empty
    // key give null as well.
    const Case cases[] = {
        {"copies", "2"},
        {"locale", "US"},
        {"condition", {}},
        {"notes", "First\nsecond "},
        {"lentToName", "Ann"},
        {"lentToEmail", {}},
        {"genre", {}},
        {"cover", {}},
        {"noSuchKey", {}},
        {"", {}},
    };
    for (const Case &test : cases) {
        const QString text = notesText(item, QString::fromLatin1(test.key));
        EXPECT_EQ(text, test.text) << test.key;
        // QString's == takes a null and an empty text as equal, so this second check is what tells
        // them apart.
        EXPECT_EQ(text.isNull(), test.text.isNull()) << test.key;
    }
}

} // namespace
