/*
 * Checks what library items make of their values: defaults on insert and fetch, countries and
 * currencies found by code, sort titles, loans, prices, date texts and cover pictures. The usual
 * path is to insert an item, set attributes by name, and read them back through an accessor or by
 * name again. The sort title, the overdue flag and the cover flag are derived, so the tests call
 * the matching update method between the write and the read. What has to survive in the store is
 * saved first and then read through a reopened context.
 */
#include <QBuffer>
#include <QDate>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "TestSupport.h"
#include "model/VLImage.h"
#include "model/VLItem.h"
#include "model/VLLendingContext.h"
#include "model/VLLibraryDefaults.h"

namespace {

// The tests tell pictures apart by their size alone, so pictures that must not be confused are
// given different sizes.
QByteArray pngOfSize(int width, int height)
{
    return VLTest::pictureBytes(QSize(width, height), Qt::darkCyan);
}

// Counts from today in local time, so the cases hold on whatever day the tests run: onDay(-1, 23,
// 59) is the last minute of yesterday.
QDateTime onDay(qint64 daysFromToday, int hour, int minute)
{
    return QDateTime(QDate::currentDate().addDays(daysFromToday), QTime(hour, minute));
}

// A library whose store holds only the given country and currency records, in that order.
class LibraryWithCodes
{
public:
    // Failures are reported with EXPECT because the fatal ASSERT macros return from the function,
    // which a constructor does not allow. The save at the end puts the records in the store before
    // a test inserts its first item.
    LibraryWithCodes(const QStringList &countries, const QStringList &currencies)
    {
        context.setDocumentPath(m_folder.path());
        QString error;
        EXPECT_TRUE(context.openLibrary(&error)) << error.toStdString();
        for (const QString &code : countries)
            context.insertNewObject(QStringLiteral("VLLocale"))->setValue(QStringLiteral("code"), code);
        for (const QString &code : currencies)
            context.insertNewObject(QStringLiteral("VLPriceLocale"))->setValue(QStringLiteral("code"), code);
        EXPECT_TRUE(context.save(&error)) << error.toStdString();
    }

private:
    // Declared before the context and therefore destroyed after it: the folder must not be removed
    // while the library in it is still open.
    QTemporaryDir m_folder;

public:
    VLManagedObjectContext context;
};

TEST(Item, InsertDefaults)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    ASSERT_NE(item, nullptr);

    const QDateTime added = item->value(QStringLiteral("dateAdded")).toDateTime();
    EXPECT_TRUE(added.isValid());
    // A minute of leeway for a slow run; the exact moment of the insert is not known here.
    EXPECT_LE(added.secsTo(QDateTime::currentDateTime()), 60);
    // Compared exactly: a new item counts as modified at the very moment it was added.
    EXPECT_EQ(item->value(QStringLiteral("dateModified")).toDateTime(), added);
    EXPECT_EQ(item->value(QStringLiteral("copies")), QVariant(qlonglong(1)));
    EXPECT_EQ(item->value(QStringLiteral("rating")), QVariant(qlonglong(0)));
    EXPECT_EQ(item->locale(), QStringLiteral("US"));
    EXPECT_EQ(item->priceLocale(), QStringLiteral("USD"));
    EXPECT_EQ(item->pricePaidLocale(), QStringLiteral("USD"));
    // Both prices point to the same currency record, not to two records with the same code.
    EXPECT_EQ(item->object(QStringLiteral("toPriceLocale")), item->object(QStringLiteral("toPricePaidLocale")));
    EXPECT_TRUE(item->isOwned());
    EXPECT_FALSE(item->isUsed());
    EXPECT_FALSE(item->isLocked());
    EXPECT_FALSE(item->isSigned());
    // The flags are set, not merely missing.
    for (const char *flag : {"usedFlag", "lockedFlag", "signedFlag"})
        EXPECT_EQ(item->value(QString::fromLatin1(flag)), QVariant(false)) << flag;
    EXPECT_TRUE(item->keywordOids().isEmpty());
    // Without keywords the attribute has no value at all, rather than an empty list.
    EXPECT_FALSE(item->value(QStringLiteral("toKeywordData")).isValid());
    EXPECT_FALSE(item->isLentOut());
    EXPECT_FALSE(item->hasCoverImage());
    EXPECT_FALSE(item->isOverdue());

    EXPECT_TRUE(item->isNew());
    ASSERT_TRUE(library.save());
    EXPECT_FALSE(item->isNew());
}

// An item stored without currencies gets the default ones when it is fetched again. Country,
// keywords and currencies are read through a second context, so they cannot come from the objects
// still in memory.
TEST(Item, FetchDefaultsReadKeywordsAndFillMissingCurrencies)
{
    LibraryFixture library;
    VLItem *item = library.insertItem(QStringLiteral("VLMovie"));
    item->setValue(QStringLiteral("title"), QStringLiteral("Alien"));
    item->setKeywords({QStringLiteral("space"), QStringLiteral("horror")});
    // Missing text and text of blanks alone both take the currency record away, which the two
    // checks below confirm before the save.
    item->setPriceLocale({});
    item->setPricePaidLocale(QStringLiteral("   "));
    EXPECT_EQ(item->object(QStringLiteral("toPriceLocale")), nullptr);
    EXPECT_EQ(item->object(QStringLiteral("toPricePaidLocale")), nullptr);
    ASSERT_TRUE(library.save());

    const auto reader = library.reopened();
    const QList<VLStoredObject *> movies = reader->fetch({QStringLiteral("VLMovie")});
    ASSERT_EQ(movies.size(), 1);
    auto *fetched = dynamic_cast<VLItem *>(movies.first());
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(fetched->keywordOids(), item->keywordOids());
    EXPECT_EQ(fetched->keywords(), QStringList({"space", "horror"}));
    // The default must be the record of the reading context; the record of the same code in the
    // writing context is a different object.
    EXPECT_EQ(fetched->object(QStringLiteral("toPriceLocale")),
        VLItem::defaultPriceLocaleInManagedObjectContext(reader.get()));
    EXPECT_EQ(fetched->pricePaidLocale(), QStringLiteral("USD"));
    EXPECT_EQ(fetched->locale(), QStringLiteral("US"));
}

// Items read after their library's keywords hold each keyword's own oid text rather than a copy.
TEST(Item, FetchedItemsShareTheOidTextsOfTheKeywordsRead)
{
    LibraryFixture library;
    for (const QString &title : {QStringLiteral("Alien"), QStringLiteral("Aliens")}) {
        VLItem *item = library.insertItem(QStringLiteral("VLMovie"));
        item->setValue(QStringLiteral("title"), title);
        item->setKeywords({QStringLiteral("space"), QStringLiteral("horror")});
    }
    ASSERT_TRUE(library.save());

    const auto reader = library.reopened();
    // Has to come before the movies are fetched: the texts can only be shared with keywords that
    // are already in the oid dictionary.
    reader->updateOidObjectDictionaryWithObjects(
        reader->fetch({QStringLiteral("VLKeyword")}), QStringLiteral("VLKeyword"));
    const QList<VLStoredObject *> movies = reader->fetch({QStringLiteral("VLMovie")});
    ASSERT_EQ(movies.size(), 2);
    for (VLStoredObject *movie : movies) {
        const auto *item = dynamic_cast<VLItem *>(movie);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->keywords(), QStringList({"space", "horror"}));
        const QStringList oids = item->keywordOids();
        ASSERT_EQ(oids.size(), 2);
        for (const QString &oid : oids) {
            const VLManagedObject *keyword = reader->objectForEntity(QStringLiteral("VLKeyword"), oid);
            ASSERT_NE(keyword, nullptr);
            // Compares addresses, not characters. QString copies share one buffer until one of
            // them is changed, and constData() does not detach, so equal addresses mean one shared
            // text; an equal text read separately would fail here.
            EXPECT_EQ(oid.constData(), keyword->oid().constData());
        }
    }
}

// Three libraries are open at once, each with its own records, so a default found in one and used
// in another shows up as a wrong code, a wrong context or a missing record.
TEST(Item, DefaultRecordsAreFoundByCodeInTheItemsOwnLibrary)
{
    LibraryFixture shipped;
    // Another library whose records stand in other rows: an identifier remembered from the first
    // library would name the wrong record here, or none.
    LibraryWithCodes reordered({"GB", "US"}, {"EUR", "USD"});
    // Has records of both kinds, but neither US nor USD among them.
    LibraryWithCodes withoutDefaults({"GB"}, {"EUR"});

    VLItem *first = shipped.insertItem();
    VLItem *second = reordered.context.insertNewObject<VLItem>(QStringLiteral("VLAlbum"));
    VLItem *third = withoutDefaults.context.insertNewObject<VLItem>(QStringLiteral("VLComic"));

    EXPECT_EQ(first->locale(), QStringLiteral("US"));
    EXPECT_EQ(second->locale(), QStringLiteral("US"));
    EXPECT_EQ(second->priceLocale(), QStringLiteral("USD"));
    EXPECT_EQ(second->object(QStringLiteral("toLocale"))->context(), &reordered.context);
    EXPECT_EQ(first->object(QStringLiteral("toLocale"))->context(), shipped.context.get());

    // The GB record is not taken instead: without the default code the item has no country, and
    // likewise no currency although EUR is there.
    EXPECT_EQ(third->object(QStringLiteral("toLocale")), nullptr);
    EXPECT_TRUE(third->locale().isNull());
    EXPECT_TRUE(third->priceLocale().isNull());
    // Without any currency record a price is still written, in dollars.
    third->setValue(QStringLiteral("price"), 4.0);
    EXPECT_FALSE(third->priceString().isEmpty());

    // Found once per library, and looked for again when the record found is deleted.
    VLStoredObject *us = VLItem::defaultLocaleInManagedObjectContext(&reordered.context);
    EXPECT_EQ(VLItem::defaultLocaleInManagedObjectContext(&reordered.context), us);
    // The record found has just been answered twice, so a remembered pointer would now lead to a
    // deleted object. The GB record that is left does not take its place.
    reordered.context.deleteObject(us);
    EXPECT_EQ(VLItem::defaultLocaleInManagedObjectContext(&reordered.context), nullptr);
    EXPECT_EQ(VLItem::defaultLocaleInManagedObjectContext(nullptr), nullptr);
}

// Codes are matched exactly, so "fr" finds nothing although FR has a record. The two kinds differ
// when nothing is found: a country then reads as missing, a currency as USD.
TEST(Item, CountryAndCurrenciesByCode)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();

    struct Case
    {
        const char *key;
        QVariant code;
        QString expected;
    };
    // The rows run in order on one item, so a code that finds nothing must also clear what the row
    // before it set: "fr" follows "FR" and has to read as empty.
    const Case cases[] = {
        {"locale", QStringLiteral("FR"), QStringLiteral("FR")},
        {"locale", QStringLiteral("fr"), QString()},
        {"locale", QStringLiteral(" \t"), QString()},
        {"locale", QStringLiteral("GB"), QStringLiteral("GB")},
        {"locale", QVariant(), QString()},
        {"priceLocale", QStringLiteral("EUR"), QStringLiteral("EUR")},
        // Without a currency record the currency reads as the default one.
        {"priceLocale", QStringLiteral("XYZ"), QStringLiteral("USD")},
        {"priceLocale", QStringLiteral("JPY"), QStringLiteral("JPY")},
        {"priceLocale", QStringLiteral(""), QStringLiteral("USD")},
        {"pricePaidLocale", QStringLiteral("GBP"), QStringLiteral("GBP")},
        {"pricePaidLocale", QVariant(), QStringLiteral("USD")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(std::string(test.key) + " " + test.code.toString().toStdString());
        item->setValue(QString::fromLatin1(test.key), test.code);
        EXPECT_EQ(item->value(QString::fromLatin1(test.key)).toString(), test.expected);
    }
    EXPECT_EQ(VLItem::localeForLocaleCode(QStringLiteral("DE"), library.context.get())->value(QStringLiteral("code")),
        QStringLiteral("DE"));
    // The lookup itself has no fallback. The USD seen in the rows above comes from reading the
    // item's currency, not from finding a record for the code.
    EXPECT_EQ(VLItem::priceLocaleForPriceLocaleCode({}, library.context.get()), nullptr);
    EXPECT_EQ(VLItem::priceLocaleForPriceLocaleCode(QStringLiteral("ZZZ"), library.context.get()), nullptr);
}

// The country chooses which articles are tried besides the English ones, so "Die Blechtrommel"
// keeps its first word under US and loses it under DE. An article matches whatever its case, and
// the rest of the title keeps its own case.
TEST(Item, SortTitleLeavesOutTheLeadingArticle)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();

    struct Case
    {
        const char *country;
        QString title;
        QString expected;
    };
    // An article counts together with the blank or apostrophe after it, so "The" and "Theory" stay
    // whole. Trimming comes first and takes quotation marks and dots as well as blanks: the quoted
    // title becomes "The Raven" and then "Raven", while "A " becomes "A", which no longer has the
    // blank that would make it an article.
    const Case cases[] = {
        {"US", QStringLiteral("The Hobbit"), QStringLiteral("Hobbit")},
        {"US", QStringLiteral("the hobbit"), QStringLiteral("hobbit")},
        {"US", QStringLiteral("The"), QStringLiteral("The")},
        {"US", QStringLiteral("Theory"), QStringLiteral("Theory")},
        {"US", QStringLiteral("An Instance"), QStringLiteral("Instance")},
        {"US", QStringLiteral("A Tale of Two Cities"), QStringLiteral("Tale of Two Cities")},
        {"US", QStringLiteral("  \"The Raven\"  "), QStringLiteral("Raven")},
        {"US", QStringLiteral("Die Blechtrommel"), QStringLiteral("Die Blechtrommel")},
        // Only one article goes.
        {"US", QStringLiteral("The A Team"), QStringLiteral("A Team")},
        {"FR", QStringLiteral("L'Étranger"), QStringLiteral("Étranger")},
        {"FR", QStringLiteral("Les Misérables"), QStringLiteral("Misérables")},
        {"FR", QStringLiteral("Une Vie"), QStringLiteral("Vie")},
        // The English articles are tried for every country.
        {"FR", QStringLiteral("A Roma"), QStringLiteral("Roma")},
        {"DE", QStringLiteral("Die Blechtrommel"), QStringLiteral("Blechtrommel")},
        {"DE", QStringLiteral("Einer flog über das Kuckucksnest"), QStringLiteral("flog über das Kuckucksnest")},
        {"NL", QStringLiteral("Het Achterhuis"), QStringLiteral("Achterhuis")},
        {"IT", QStringLiteral("Il Gattopardo"), QStringLiteral("Gattopardo")},
        {"IT", QStringLiteral("Un'estate"), QStringLiteral("estate")},
        {"ES", QStringLiteral("Los Olvidados"), QStringLiteral("Olvidados")},
        {"ES", QStringLiteral("Las Meninas"), QStringLiteral("Meninas")},
        {"GB", QStringLiteral("El Cid"), QStringLiteral("El Cid")},
        // Titles of one character are kept as they are; short trimmed titles are kept trimmed.
        {"US", QStringLiteral(" "), QStringLiteral(" ")},
        {"US", QStringLiteral(" ...X"), QStringLiteral("X")},
        {"US", QStringLiteral("A "), QStringLiteral("A")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(std::string(test.country) + " " + test.title.toStdString());
        item->setLocale(QString::fromLatin1(test.country));
        item->setValue(QStringLiteral("title"), test.title);
        // The country and the title must both be set by now, as the sort title is worked out from
        // the two.
        item->updateAttributes();
        EXPECT_EQ(item->titleWithoutLeadingArticle(), test.expected);
        EXPECT_EQ(item->value(QStringLiteral("titleWithoutLeadingArticle")).toString(), test.expected);
    }

    // The last row left "A" as the sort title; a title that is missing must clear it, not leave it
    // standing.
    item->setValue(QStringLiteral("title"), QVariant());
    item->updateTitleWithoutLeadingArticle();
    EXPECT_TRUE(item->titleWithoutLeadingArticle().isNull());
}

TEST(Item, LeadingArticleTables)
{
    const QMap<QString, QStringList> &articles = VLItem::leadingArticleDictionary();
    // QMap keeps its keys sorted, so the languages can be compared as a list whatever order they
    // were entered in.
    EXPECT_EQ(articles.keys(), QStringList({"DE", "EN", "ES", "FR", "IT", "NL"}));
    for (auto language = articles.cbegin(); language != articles.cend(); ++language) {
        for (const QString &article : language.value()) {
            SCOPED_TRACE((language.key() + QLatin1Char(' ') + article).toStdString());
            // Every article is a word followed by a blank, or elided with an apostrophe.
            EXPECT_TRUE(article.endsWith(QLatin1Char(' ')) || article.endsWith(QLatin1Char('\'')));
            // One letter and its ending at the least, as in "A ".
            EXPECT_GE(article.size(), 2);
            EXPECT_TRUE(article.at(0).isUpper());
        }
    }
    EXPECT_EQ(articles.value("EN"), QStringList({"A ", "An ", "The "}));
    // English is not in this list although it has a table, in line with its articles being tried
    // for every country. The comparison also fixes the order of the languages.
    EXPECT_EQ(VLItem::leadingArticleArray(), QStringList({"FR", "DE", "NL", "IT", "ES"}));
    for (const QString &language : VLItem::leadingArticleArray())
        EXPECT_TRUE(articles.contains(language)) << language.toStdString();
}

// Whole days are compared, not moments. Something due today at 0:00 is not overdue, though that
// moment has passed, while something due yesterday at 23:59 is, even if that was only minutes ago.
TEST(Item, OverdueOnlyAfterTheDueDay)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    // An item that is not lent has no due date to compare, and the update must cope with that.
    item->updateOverdueStatus();
    EXPECT_FALSE(item->isOverdue());

    struct Case
    {
        qint64 days;
        int hour;
        int minute;
        bool overdue;
    };
    // The rows share one item and so one loan. The third row follows an overdue one, so the update
    // has to clear the flag as well as set it.
    const Case cases[] = {
        {-30, 12, 0, true},
        {-1, 23, 59, true},
        {0, 0, 0, false},
        {0, 23, 59, false},
        {1, 0, 0, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(
            std::to_string(test.days) + " days, " + std::to_string(test.hour) + ":" + std::to_string(test.minute));
        item->setDateDue(onDay(test.days, test.hour, test.minute));
        // Setting the due date alone leaves the flag as it was.
        item->updateOverdueStatus();
        EXPECT_EQ(item->isOverdue(), test.overdue);
        EXPECT_EQ(item->value(QStringLiteral("overdueFlag")).toInt(), test.overdue ? 1 : 0);
    }

    // Taking the due date away does not end the loan: the item is still lent, with no day on which
    // it could become overdue.
    item->setDateDue({});
    item->updateOverdueStatus();
    EXPECT_FALSE(item->isOverdue());
    EXPECT_TRUE(item->isLentOut());
}

// A lending record exists only while an item is lent. The first value that is not missing makes
// it, whichever field it is for, and setting the flag to 0 deletes it together with the name,
// address and dates it holds.
TEST(Item, LoansAreMadeByTheirFirstValueAndEndedByTheFlag)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();

    // Clearing fields of a loan that does not exist must not make one, whether by setter or by
    // name.
    item->setLentToName({});
    item->setDateDue({});
    item->setValue(QStringLiteral("lentToEmail"), QVariant());
    EXPECT_FALSE(item->isLentOut());
    EXPECT_EQ(item->lentOutFlag(), 0);
    // Looks for the records themselves: a stray lending record would not show on the item.
    EXPECT_TRUE(library.context->fetch({QStringLiteral("VLLendingContext")}).isEmpty());
    EXPECT_TRUE(item->lentToName().isNull());
    EXPECT_FALSE(item->dateDue().isValid());

    const QDateTime due = onDay(14, 12, 0);
    // A due date is enough to lend the item, even before a borrower is named.
    item->setDateDue(due);
    ASSERT_TRUE(item->isLentOut());
    EXPECT_EQ(item->value(QStringLiteral("lentOutFlag")).toInt(), 1);
    EXPECT_EQ(item->dateDue(), due);

    item->setValue(QStringLiteral("lentToName"), QStringLiteral("Mary Ann Smith"));
    item->setValue(QStringLiteral("lentToEmail"), QStringLiteral("mary@example.org"));
    item->setValue(QStringLiteral("dateLent"), onDay(0, 9, 0));
    EXPECT_EQ(item->lentToName(), QStringLiteral("Mary Ann Smith"));
    // The last word is taken as the last name and the words before it stay together in front:
    // "Mary Ann Smith" becomes "Smith, Mary Ann".
    EXPECT_EQ(item->lentToNameLastNameFirst(), QStringLiteral("Smith, Mary Ann"));
    EXPECT_EQ(item->value(QStringLiteral("lentToEmail")).toString(), QStringLiteral("mary@example.org"));
    EXPECT_EQ(item->dateLent(), onDay(0, 9, 0));
    EXPECT_FALSE(item->dateDueString().isEmpty());

    // A missing value clears the field and keeps the loan.
    item->setLentToEmail({});
    EXPECT_TRUE(item->lentToEmail().isNull());
    EXPECT_TRUE(item->isLentOut());
    // The item is already lent, so setting the flag again must keep the loan there is and not add
    // a second one.
    item->setLentOutFlag(1);
    EXPECT_EQ(library.context->fetch({QStringLiteral("VLLendingContext")}).size(), 1);

    ASSERT_TRUE(library.save());
    // Taken before the flag is cleared, since the item no longer leads to its loan afterwards. The
    // save above means that a stored record is deleted here, not one that was never written.
    VLLendingContext *loan = item->lendingContext();
    item->setValue(QStringLiteral("lentOutFlag"), 0);
    EXPECT_FALSE(item->isLentOut());
    EXPECT_TRUE(loan->isDeleted());
    EXPECT_TRUE(item->lentToName().isNull());
    // The deletion reaches the store with this save; the reopened library then shows that nothing
    // of the loan is left.
    ASSERT_TRUE(library.save());
    EXPECT_TRUE(library.reopened()->fetch({QStringLiteral("VLLendingContext")}).isEmpty());
}

// The currency formatters are made once, with the separators of the locale of their first use:
// these tests make them under the C locale, as an English-speaking user has it.
class ItemPrices : public ::testing::Test
{
protected:
    // GoogleTest runs this once, before the first test of the suite. The formatter is asked for
    // only so that it is made while the C locale is the default, and its result is dropped; the
    // default locale is then set to the system's.
    static void SetUpTestSuite()
    {
        QLocale::setDefault(QLocale::c());
        VLLibraryDefaults::formatterForLocale(QStringLiteral("USD"));
        QLocale::setDefault(QLocale::system());
    }
};

TEST_F(ItemPrices, PricesAreWrittenInTheirCurrencies)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    // No amount gives no text at all, unlike an amount of 0, which is written as "$0.00".
    EXPECT_TRUE(item->priceString().isNull());
    EXPECT_TRUE(item->pricePaidString().isNull());

    struct Case
    {
        const char *currency;
        double amount;
        QString expected;
    };
    // The currency decides the number of decimals, the separators and the symbol. Pounds have two
    // decimals, so 1234567.891 ends in ".89", and yen have none. A minus sign stands before the
    // symbol. XYZ has no record and is written in dollars.
    const Case cases[] = {
        {"USD", 12.5, QStringLiteral("$12.50")},
        {"USD", 0, QStringLiteral("$0.00")},
        {"USD", -3, QStringLiteral("-$3.00")},
        {"GBP", 1234567.891, QStringLiteral("£1,234,567.89")},
        {"JPY", 1234, QStringLiteral("¥1,234")},
        {"JPY", 0, QStringLiteral("¥0")},
        // Where "," is the decimal separator, "." groups.
        {"EUR", 1234.5, QStringLiteral("€1.234,50")},
        {"EUR", -0.5, QStringLiteral("-€0,50")},
        {"XYZ", 2.25, QStringLiteral("$2.25")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(std::string(test.currency) + " " + std::to_string(test.amount));
        item->setPriceLocale(QString::fromLatin1(test.currency));
        item->setValue(QStringLiteral("price"), test.amount);
        EXPECT_EQ(item->value(QStringLiteral("priceString")).toString(), test.expected);
    }

    // The price paid has a currency of its own.
    item->setPricePaidLocale(QStringLiteral("JPY"));
    item->setValue(QStringLiteral("pricePaid"), 800.0);
    EXPECT_EQ(item->pricePaidString(), QStringLiteral("¥800"));
    // Still the amount and currency of the last row, untouched by the yen set for the price paid.
    EXPECT_EQ(item->priceString(), QStringLiteral("$2.25"));
}

// A date's text depends on the bit flag stored beside it: with 2 only the year is written, and
// without a flag the day appears too.
TEST(Item, DateTextsAndYears)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    EXPECT_TRUE(item->datePublishedString().isNull());
    EXPECT_FALSE(item->year().isValid());
    // Without a date of use the text falls back on the used flag, as "No" or "Yes"; once a date is
    // set further down, the date is written instead.
    EXPECT_EQ(item->dateUsedString(), QStringLiteral("No"));
    item->setValue(QStringLiteral("usedFlag"), true);
    EXPECT_EQ(item->dateUsedString(), QStringLiteral("Yes"));

    // Noon in the middle of a year: no shift between time zones could move it into another year.
    const QDateTime midYear(QDate(1999, 6, 15), QTime(12, 0));
    item->setValue(QStringLiteral("datePublished"), midYear);
    item->setValue(QStringLiteral("datePublishedBitFlag"), 2);
    item->setValue(QStringLiteral("originalDatePublished"), QDateTime(QDate(1937, 9, 21), QTime(0, 0)));
    EXPECT_EQ(item->datePublishedString(), QStringLiteral("1999"));
    EXPECT_EQ(item->dateBitForKey(QStringLiteral("datePublished")), 2);
    EXPECT_EQ(item->dateBitForKey(QStringLiteral("originalDatePublished")), 0);
    EXPECT_EQ(item->dateBitForKey(QStringLiteral("dateAdded")), 0);
    EXPECT_EQ(item->value(QStringLiteral("year")), QVariant(1999));
    EXPECT_EQ(item->originalYear(), QVariant(1937));
    // Only the year and the day are looked for, which leaves the layout of the full date open.
    EXPECT_TRUE(item->originalDatePublishedString().contains(QStringLiteral("1937")));
    EXPECT_TRUE(item->originalDatePublishedString().contains(QStringLiteral("21")));

    item->setValue(QStringLiteral("dateUsed"), midYear);
    item->setValue(QStringLiteral("dateUsedBitFlag"), 2);
    EXPECT_EQ(item->dateUsedString(), QStringLiteral("1999"));
    EXPECT_FALSE(item->dateAddedString().isEmpty());
    EXPECT_EQ(item->dateAddedString(), item->dateModifiedString());
}

// The item keeps the last picture it read and hands it out again whatever key is asked for, until
// the cover is set. Each picture here has a size of its own, so the size shows which one came
// back.
TEST(Item, CoverPictureAndTheKeptPicture)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    EXPECT_TRUE(item->image().isNull());
    EXPECT_TRUE(item->largestImageAvailable().isNull());

    item->setValue(QStringLiteral("imageLarge"), pngOfSize(2, 3));
    item->setValue(QStringLiteral("imageSmall"), pngOfSize(5, 5));
    item->setValue(QStringLiteral("imageLargeUrl"), QStringLiteral("http://127.0.0.1/large.png"));
    EXPECT_EQ(item->value(QStringLiteral("imageLargeUrl")).toString(), QStringLiteral("http://127.0.0.1/large.png"));
    // A key without a picture gives nothing, and that nothing is not kept: the next read still
    // finds the large picture.
    EXPECT_TRUE(item->imageForKey(QStringLiteral("imageMedium")).isNull());
    EXPECT_EQ(item->imageForKey(QStringLiteral("imageLarge")).size(), QSize(2, 3));
    // Kept until the cover is set again, whatever name is asked for.
    EXPECT_EQ(item->imageForKey(QStringLiteral("imageSmall")).size(), QSize(2, 3));

    const QByteArray coverBytes = pngOfSize(4, 3);
    ASSERT_TRUE(library.context->insertImageWithFilename(QStringLiteral("cover.png"), coverBytes));
    auto *cover = library.context->insertNewObject<VLImage>(QStringLiteral("VLImage"));
    cover->setValue(QStringLiteral("filename"), QStringLiteral("cover.png"));
    // The type is spelled out because a QVariant remembers the exact pointer type it was made
    // from; without it the value would hold a VLImage pointer instead of the base class pointer.
    item->setValue(QStringLiteral("toCoverImage"), QVariant::fromValue<VLStoredObject *>(cover));
    EXPECT_EQ(item->coverImage(), cover);
    // Setting the cover has dropped the kept 2 by 3 picture, so the small one is now really read.
    EXPECT_EQ(item->imageForKey(QStringLiteral("imageSmall")).size(), QSize(5, 5));

    // The cover is set, but the flag is a stored value that follows only when the attributes are
    // updated.
    EXPECT_FALSE(item->hasCoverImage());
    item->updateAttributes();
    EXPECT_TRUE(item->hasCoverImage());
    EXPECT_EQ(item->largestImageAvailable(), coverBytes);
    EXPECT_EQ(item->largestImageAvailableUncached(), coverBytes);
    // The cover comes back, not the 5 by 5 picture that was last read by key.
    EXPECT_EQ(item->image().size(), QSize(4, 3));

    // Removing the cover counts as setting it: the kept picture goes, and the large one is read
    // afresh below.
    item->setCoverImage(nullptr);
    item->updateCoverImageStatus();
    EXPECT_FALSE(item->hasCoverImage());
    EXPECT_EQ(item->imageForKey(QStringLiteral("imageLarge")).size(), QSize(2, 3));
}

// The item table's cover cell reads the picture by the name of the cover's bytes.
TEST(Item, CoverPictureByTheNameOfItsBytes)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    const QString key = QStringLiteral("largestImageAvailable");
    // Asked once before there is a cover, so that an empty answer remembered from here would show
    // up in the last check.
    EXPECT_TRUE(item->imageForKey(key).isNull());

    const QByteArray coverBytes = pngOfSize(4, 3);
    ASSERT_TRUE(library.context->insertImageWithFilename(QStringLiteral("cover.png"), coverBytes));
    auto *cover = library.context->insertNewObject<VLImage>(QStringLiteral("VLImage"));
    cover->setValue(QStringLiteral("filename"), QStringLiteral("cover.png"));
    item->setCoverImage(cover);
    EXPECT_EQ(item->value(key).toByteArray(), coverBytes);
    EXPECT_EQ(item->imageForKey(key).size(), QSize(4, 3));
}

// A wrong name is no error: writing it does nothing and reading it gives an invalid value, so a
// mistyped attribute passes silently.
TEST(Item, UnknownNamesReadAsNothingAndWriteNothing)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    item->setValue(QStringLiteral("noSuchAttribute"), 3);
    EXPECT_FALSE(item->value(QStringLiteral("noSuchAttribute")).isValid());
    EXPECT_FALSE(item->value(QStringLiteral("isbnOfTheMoon")).isValid());
    // The rejected value must not turn up among the item's attributes either.
    EXPECT_FALSE(item->dictionary().contains(QStringLiteral("noSuchAttribute")));
    // The codes and the element name are the kinds'; the base has none of its own.
    const VLItem base;
    // This item was made directly, without a context or an entity, so the answers are those of the
    // base class itself.
    EXPECT_TRUE(base.itemCodeTypes().isEmpty());
    EXPECT_TRUE(base.xmlTagNameSingular().isNull());
}

TEST(Item, CompareOrdersByTitleWithCase)
{
    LibraryFixture library;
    VLItem *avocado = library.insertItem();
    VLItem *banana = library.insertItem();
    VLItem *lowerAvocado = library.insertItem();
    avocado->setValue(QStringLiteral("title"), QStringLiteral("Avocado"));
    banana->setValue(QStringLiteral("title"), QStringLiteral("Banana"));
    lowerAvocado->setValue(QStringLiteral("title"), QStringLiteral("avocado"));
    EXPECT_LT(avocado->compare(*banana), 0);
    EXPECT_GT(banana->compare(*avocado), 0);
    EXPECT_EQ(avocado->compare(*avocado), 0);
    // Upper case letters come before lower case ones, as in their character codes ("B" is 66, "a"
    // is 97), so "avocado" sorts after "Banana". A comparison that ignores case would turn this
    // around.
    EXPECT_GT(lowerAvocado->compare(*banana), 0);
}

} // namespace
