/*
 * Checks how imported records become items of an open library, both one record at a time and from
 * a whole delimited text. Each test builds a library that starts out saved and unedited, lands
 * records in it, and then reads back the main list, the smart list, the attributes of the items
 * and the edited flag. Records go in either straight through a landing, which takes each record in
 * turn and is then finished, or through a helper that reads text, maps its columns and converts
 * its rows. The landed items stay in the open document until a test saves it, so what is on disk
 * can be compared with what is in memory.
 */
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include "LibraryPackage.h"
#include "TestSupport.h"
#include "document/VLDocument.h"
#include "foundation/VLDateFormatObject.h"
#include "import/VLImportLanding.h"
#include "import/VLTextImportConversion.h"
#include "import/readers/VLDelimitedTextReader.h"
#include "model/VLAttributeKeys.h"
#include "model/VLBook.h"
#include "model/VLComic.h"
#include "model/VLImage.h"
#include "model/VLItem.h"
#include "model/VLLibraryDefaults.h"
#include "model/VLList.h"
#include "model/VLSmartList.h"
#include "model/VLSmartListRule.h"

namespace {

// A library of the kind holding `existing` books, opened by a document, with a smart list of the
// titles containing "Dune".
class ImportLibrary
{
public:
    // The order matters: the smart list is in the document before any book is entered, and the
    // save comes last, so that a test which later finds the document edited knows that the import
    // did it.
    explicit ImportLibrary(const VLDocumentKind &kind = VLDocumentKind::book(), int existing = 0)
        : package(kind)
    {
        document = package.open();
        smartList = context().insertNewObject<VLSmartList>(VLSmartList::entityName);
        // One rule compares the title text with "Dune", so a title such as "Dune Messiah" matches
        // and "Emma" does not.
        smartList->setQualifiers({QVariantMap {{VLRuleKey::lhs, "title"}, {VLRuleKey::lhsKey, "title"},
            {VLRuleKey::type, VLRuleType::text}, {VLRuleKey::op, VLRuleOperator::contains}, {VLRuleKey::toMany, 0},
            {VLRuleKey::rhs, QVariantMap {{VLRuleKey::value, "Dune"}}}}});
        smartList->setValue(VLSmartList::andOrFlagKey, false);
        document->setItemLists({smartList});
        QList<VLItem *> items;
        // The titles run from "Existing 0" upwards and never contain "Dune", so the smart list has
        // no members before an import.
        for (int i = 0; i < existing; ++i)
            items << document->itemFromAttributeDictionary(
                {{VLAttributeKey::title, QStringLiteral("Existing %1").arg(i)}});
        document->enterNewItems(items);
        // The smart list and the books above are the library as it was saved, not an edit of it.
        saveAndSettle();
    }

    VLManagedObjectContext &context() { return *document->managedObjectContext(); }
    QStringList mainOids() const { return document->mainList()->itemOids(); }

    // The fatal assertions return from the function they stand in without a value, which a
    // constructor does not allow, so they live in this void method. A failure here ends this
    // method but not the test that called it.
    void saveAndSettle()
    {
        QString error;
        ASSERT_TRUE(document->saveDocument(&error)) << error.toStdString();
        ASSERT_FALSE(document->isDocumentEdited());
    }

    // Reads the package afresh instead of asking the open document, so items that were landed but
    // not saved are not counted. The entity name is put together from the kind, as in "VLBook" for
    // a book library.
    qsizetype storedItems() const
    {
        const auto stored = package.read();
        return stored->fetch({QStringLiteral("VL") + package.kind().itemType}).size();
    }

    // Declared before the document because members are destroyed in reverse order: the document
    // goes first, while the package it was opened from still exists.
    LibraryPackage package;
    std::unique_ptr<VLDocument> document;
    // Created through the document's context and not deleted here, so it must not be used once the
    // document is gone.
    VLSmartList *smartList = nullptr;
};

QVariantMap record(const QString &title)
{
    return {{VLAttributeKey::title, title}};
}

// A small real picture, the counterpart to the bytes that do not decode as an image in the cover
// test.
QByteArray pngBytes()
{
    return VLTest::pictureBytes(QSize(8, 12), Qt::darkCyan);
}

TEST(ImportLanding, NewItemsComeFirstInReverseSourceOrder)
{
    // Two books are there beforehand, so the test can tell new items placed in front from new
    // items placed behind.
    ImportLibrary library(VLDocumentKind::book(), 2);
    const QStringList before = library.mainOids();
    ASSERT_EQ(before.size(), 2);

    VLImportLanding landing(*library.document);
    QList<qsizetype> progress;
    // The handler receives the running total, not a step of one: three records report 1, 2 and 3,
    // and all three reports have come before the landing is finished.
    landing.setProgressHandler([&progress](qsizetype landed) { progress << landed; });
    QStringList landed;
    for (const char *title : {"First", "Second", "Third"})
        landed << landing.landRecord(record(QString::fromLatin1(title)))->oid();
    EXPECT_EQ(progress, QList<qsizetype>({1, 2, 3}));
    landing.finish();

    // Landing First, Second, Third gives Third, Second, First, and then the two old books in the
    // order they had.
    EXPECT_EQ(library.mainOids(), QStringList({landed.at(2), landed.at(1), landed.at(0)}) + before);
    for (const QString &oid : landed)
        EXPECT_EQ(library.document->itemForOid(oid)->oid(), oid);
}

TEST(ImportLanding, RecordsAreOneOwnedCopyWithTheirLoan)
{
    ImportLibrary library;
    // Noon of the day before is past at whatever hour the test runs, so a loan due then is
    // overdue.
    const QDateTime yesterday = QDateTime(QDate::currentDate().addDays(-1), QTime(12, 0));
    const QDateTime added = QDateTime(QDate(2019, 3, 4), QTime(9, 30));
    VLImportLanding landing(*library.document);
    // The record asks for three copies and says it is not owned. Landing overrides both, giving
    // one owned copy, but keeps the date added that the record brings.
    QVariantMap many = record(QStringLiteral("Many"));
    many.insert(VLAttributeKey::copies, 3);
    many.insert(VLAttributeKey::ownedFlag, false);
    many.insert(VLAttributeKey::dateAdded, added);
    many.insert(QStringLiteral("_importOid"), 17);
    QVariantMap lent = record(QStringLiteral("Lent"));
    // A borrower's name alone is enough for a loan. With no due date given, that loan can't be
    // overdue.
    lent.insert(VLAttributeKey::lentToName, QStringLiteral("Ann Smith"));
    QVariantMap late = record(QStringLiteral("Late"));
    late.insert(VLAttributeKey::lentToName, QStringLiteral("Bob Jones"));
    late.insert(VLAttributeKey::dateLent, yesterday.addDays(-14));
    late.insert(VLAttributeKey::dateDue, yesterday);

    VLItem *manyItem = landing.landRecord(many);
    VLItem *lentItem = landing.landRecord(lent);
    VLItem *lateItem = landing.landRecord(late);
    landing.finish();

    EXPECT_EQ(manyItem->value(VLAttributeKey::copies).toInt(), 1);
    EXPECT_TRUE(manyItem->isOwned());
    EXPECT_EQ(manyItem->value(VLAttributeKey::dateAdded).toDateTime(), added);
    EXPECT_FALSE(manyItem->isLentOut());
    EXPECT_TRUE(lentItem->isLentOut());
    EXPECT_EQ(lentItem->lentToName(), QStringLiteral("Ann Smith"));
    EXPECT_FALSE(lentItem->isOverdue());
    EXPECT_TRUE(lateItem->isLentOut());
    EXPECT_EQ(lateItem->dateDue(), yesterday);
    EXPECT_TRUE(lateItem->isOverdue());
}

TEST(ImportLanding, AStagedCoverIsThereAfterSaveAndReopen)
{
    ImportLibrary library;
    VLImportLanding landing(*library.document);
    // The picture is handed over as bytes along with a path, so the test needs no file at that
    // path.
    VLItem *covered
        = landing.landRecord(record(QStringLiteral("Covered")), {pngBytes(), QStringLiteral("/x/c.png"), {}});
    // Bytes that are not a picture cost the record its cover but not its place: the book still
    // lands, as the count of two after the save shows.
    VLItem *broken = landing.landRecord(record(QStringLiteral("Broken")), {QByteArray("not a picture"), {}, {}});
    landing.finish();
    ASSERT_TRUE(covered->hasCoverImage());
    EXPECT_FALSE(broken->hasCoverImage());
    // The id is kept because the library read back below has its own objects; the stored book is
    // found there by id, not through this pointer.
    const QString oid = covered->oid();
    library.saveAndSettle();

    const auto reopened = library.package.read();
    auto *stored = dynamic_cast<VLItem *>(reopened->objectForEntity(QStringLiteral("VLBook"), oid));
    // The cast gives null both for an id that is not stored and for an object of another type, so
    // this must hold before the cover is read.
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(stored->coverImage(), nullptr);
    EXPECT_TRUE(stored->coverImage()->filename().endsWith(QStringLiteral(".png")));
    // A cover recorded on the book is not enough; the image folder of the package must hold the
    // file under that very name.
    EXPECT_TRUE(QFile::exists(QDir(reopened->imageFolderPath()).filePath(stored->coverImage()->filename())));
    EXPECT_EQ(reopened->fetch({QStringLiteral("VLBook")}).size(), 2);
}

TEST(ImportLanding, ARecordJoinsItsSmartList)
{
    ImportLibrary library;
    VLImportLanding landing(*library.document);
    VLItem *dune = landing.landRecord(record(QStringLiteral("Dune Messiah")));
    landing.landRecord(record(QStringLiteral("Emma")));
    landing.finish();
    // The smart list has taken in the matching title by the time the landing is finished, without
    // the test asking it to update.
    EXPECT_EQ(library.smartList->itemOids(), QStringList({dune->oid()}));
}

TEST(ImportLanding, TheLibraryIsEditedAndNothingIsSaved)
{
    ImportLibrary library(VLDocumentKind::book(), 1);
    VLImportLanding landing(*library.document);
    landing.landRecord(record(QStringLiteral("New")));
    landing.finish();
    EXPECT_TRUE(library.document->isDocumentEdited());
    // Two books are in memory by now, the existing one and the new one, but the package still
    // holds the one that was saved.
    EXPECT_EQ(library.storedItems(), 1);

    // An import that lands nothing still counts as an edit.
    ImportLibrary empty;
    VLImportLanding none(*empty.document);
    none.finish();
    EXPECT_TRUE(empty.document->isDocumentEdited());
}

TEST(ImportLanding, AFailedReadChangesNothing)
{
    ImportLibrary library(VLDocumentKind::book(), 2);
    const QStringList before = library.mainOids();
    // The quote opened before Dune is never closed, so the text ends inside a quoted field and the
    // read fails. No landing is made for such an outcome, which is why list, edited flag and book
    // count stay as they were.
    const VLDelimitedTextReader::Outcome outcome = VLDelimitedTextReader::read(
        QByteArray("Title\n\"Dune\nEmma\n"), {QStringLiteral("Title")}, QStringLiteral("shelf.csv"));
    ASSERT_FALSE(outcome.isRead());
    EXPECT_EQ(library.mainOids(), before);
    EXPECT_FALSE(library.document->isDocumentEdited());
    EXPECT_EQ(library.context().fetch({QStringLiteral("VLBook")}).size(), 2);
}

// The whole text import: a file read, its columns mapped, its rows converted and landed.
QList<VLItem *> importText(ImportLibrary &library, const QByteArray &text, const QMap<QString, QVariant> &options = {})
{
    // The possible targets come from the document, so the kind of library decides which headers
    // can be mapped, such as Artists for comics.
    const QStringList toColumns = VLTextImportConversion::toColumns(library.document->importableAttributesDictionary());
    const VLDelimitedTextReader::Outcome outcome
        = VLDelimitedTextReader::read(text, toColumns, QStringLiteral("t.csv"));
    EXPECT_TRUE(outcome.isRead()) << outcome.message.toStdString();
    // A function that returns a value can't use the fatal assertions, so a failed read returns an
    // empty list, and the size check in the calling test stops it there.
    if (!outcome.isRead())
        return {};
    // A copy, because the options below are written into the mappings.
    QList<VLDelimitedTextReader::Mapping> mappings = outcome.table->keyDicts;
    for (VLDelimitedTextReader::Mapping &mapping : mappings) {
        // Headers are written as the target titles, so each is checked and mapped to itself.
        EXPECT_TRUE(mapping.state) << mapping.fromColumn.toStdString();
        EXPECT_EQ(mapping.toColumn, mapping.fromColumn);
        // Options are looked up by target title. The comic test passes ";" for Artists this way,
        // to split one cell into several names.
        if (options.contains(mapping.toColumn))
            mapping.value = options.value(mapping.toColumn);
    }
    const QStringList before = library.mainOids();
    const qsizetype count = VLTextImportConversion::importRows(*library.document, mappings, outcome.table->rows);
    // The newest item stands first in the main list, so prepending restores the order of the file:
    // rows A, B, C stand as C, B, A and are returned as A, B, C. Tests can then index the items by
    // row.
    QList<VLItem *> items;
    for (const QString &oid : library.mainOids().mid(0, count))
        items.prepend(library.document->itemForOid(oid));
    // Whatever follows the new items must be exactly the old list, so an import neither moves nor
    // drops existing items.
    EXPECT_EQ(library.mainOids().mid(count), before);
    return items;
}

TEST(ImportLanding, TheLoanComesFromTheFourLoanColumns)
{
    ImportLibrary library;
    const QDate today = QDate::currentDate();
    // Due dates are worked out from today, so that "Late" stays overdue and "Soon" stays in time
    // on whatever day the test runs.
    const QString yesterday = today.addDays(-1).toString(QStringLiteral("MM/dd/yyyy"));
    const QString tomorrow = today.addDays(1).toString(QStringLiteral("MM/dd/yyyy"));
    // The last row stops after the name, so its email and both dates are missing and not just
    // empty. It must still land as a loan.
    const QByteArray text = QStringLiteral("Title,Lent Out,Lent To Name,Lent To Email,Date Lent,Date Due\n"
                                           "Late,Yes,Ann Smith,ann@example.org,01/02/2020,%1\n"
                                           "Kept,No,Bob Jones,bob@example.org,01/02/2020,%1\n"
                                           "Soon,y,Cy Young,,,%2\n"
                                           "Open,YES,Di Lane\n")
                                .arg(yesterday, tomorrow)
                                .toUtf8();
    const QList<VLItem *> items = importText(library, text);
    ASSERT_EQ(items.size(), 4);

    const VLItem *late = items.at(0);
    ASSERT_TRUE(late->isLentOut());
    EXPECT_EQ(late->lentToName(), QStringLiteral("Ann Smith"));
    EXPECT_EQ(late->lentToEmail(), QStringLiteral("ann@example.org"));
    // 01/02/2020 is read with the month first, as 2 January and not 1 February.
    EXPECT_EQ(late->dateLent().date(), QDate(2020, 1, 2));
    EXPECT_EQ(late->dateDue().date(), today.addDays(-1));
    EXPECT_TRUE(late->isOverdue());

    // "No" in the Lent Out column outweighs the name, the email and a due date already past.
    EXPECT_FALSE(items.at(1)->isLentOut());
    EXPECT_FALSE(items.at(1)->isOverdue());

    // "y" counts as yes, just as "Yes" and "YES" do in the other rows.
    EXPECT_TRUE(items.at(2)->isLentOut());
    EXPECT_FALSE(items.at(2)->isOverdue());
    EXPECT_EQ(items.at(3)->lentToName(), QStringLiteral("Di Lane"));
    EXPECT_FALSE(items.at(3)->isOverdue());
}

TEST(ImportLanding, TheTitlesTheDisplayFormLeavesAreCarried)
{
    ImportLibrary library;
    // Tabs separate the columns here, which leaves the comma free to be the decimal sign in 12,50.
    const QList<VLItem *> items = importText(library,
        "Title\tDate Added\tLocale\tCopies\tOwned\tPrice\n"
        "Dune\t03/04/2019\tde\t\t\t12,50\n"
        "Emma\t\tXX\t2\tNo\t-3\n");
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0)->value(VLAttributeKey::dateAdded).toDateTime().date(), QDate(2019, 3, 4));
    EXPECT_EQ(items.at(0)->locale(), QStringLiteral("DE"));
    EXPECT_DOUBLE_EQ(items.at(0)->value(VLAttributeKey::price).toDouble(), 12.5);
    // A code that names no country leaves the library's default one; copies and owned come from
    // the file, not from the landing of records.
    EXPECT_EQ(items.at(1)->locale(), QStringLiteral("US"));
    EXPECT_EQ(items.at(1)->value(VLAttributeKey::copies).toInt(), 2);
    EXPECT_FALSE(items.at(1)->isOwned());
    // A negative price is dropped and not stored as -3, while the rest of the row lands.
    EXPECT_FALSE(items.at(1)->value(VLAttributeKey::price).isValid());
    EXPECT_TRUE(library.document->isDocumentEdited());
}

// Columns into one title land as one value: names add up, anything else is the later column's,
// also when that one holds nothing that reads; a row that gives no checked column lands nothing.
TEST(ImportLanding, ColumnsIntoOneTitleLandAsOne)
{
    ImportLibrary library;
    // Builds a checked mapping. The optional value carries a column's option, such as the ";" that
    // splits the co-writers.
    const auto column = [](const char *from, const char *to, const QVariant &value = {}) {
        return VLDelimitedTextReader::Mapping {true, QString::fromLatin1(from), QString::fromLatin1(to), value};
    };
    // The order of this list decides the outcome: "Full Name" comes after "Name" and "Cost Again"
    // after "Cost", so the later ones win where a row has both.
    QList<VLDelimitedTextReader::Mapping> mappings
        = {column("Name", "Title"), column("Writer", "Authors"), column("Cost", "Price"), column("Full Name", "Title"),
            column("Co-writers", "Authors", QStringLiteral(";")), column("Cost Again", "Price"),
            column("Place", "Locale"), {false, QStringLiteral("Ignored"), QStringLiteral("Notes"), {}}};
    const QList<VLDelimitedTextReader::DataRow> rows = {
        {{"Name", "Dune"}, {"Full Name", "Dune (1965)"}, {"Writer", "Frank Herbert"},
            {"Co-writers", "Brian Herbert; Kevin J. Anderson"}, {"Cost", "12.50 EUR"}, {"Place", " gb "}},
        {{"Ignored", "only an unchecked column"}},
        {{"Name", "Emma"}, {"Cost", "7.00 GBP"}, {"Cost Again", "free"}},
    };
    // Three rows give two items, because the middle row has text in the unchecked column alone.
    ASSERT_EQ(VLTextImportConversion::importRows(*library.document, mappings, rows), 2);
    // The last row landed stands first.
    const auto *emma = dynamic_cast<const VLBook *>(library.document->itemForOid(library.mainOids().at(0)));
    const auto *dune = dynamic_cast<const VLBook *>(library.document->itemForOid(library.mainOids().at(1)));
    ASSERT_TRUE(dune && emma);

    EXPECT_EQ(dune->value(VLAttributeKey::title).toString(), QStringLiteral("Dune (1965)"));
    // The single writer comes first, then the co-writers, split at ";" and trimmed of the space
    // after it.
    EXPECT_EQ(dune->authors(), QStringList({"Frank Herbert", "Brian Herbert", "Kevin J. Anderson"}));
    // This row has no "Cost Again" cell, so the earlier "Cost" stands. A column that is absent
    // from a row does not clear the title.
    EXPECT_DOUBLE_EQ(dune->value(VLAttributeKey::price).toDouble(), 12.5);
    EXPECT_EQ(dune->priceLocale(), QStringLiteral("EUR"));
    // The surrounding spaces are removed and the code is put in capitals: " gb " becomes "GB".
    EXPECT_EQ(dune->locale(), QStringLiteral("GB"));

    EXPECT_EQ(emma->value(VLAttributeKey::title).toString(), QStringLiteral("Emma"));
    EXPECT_TRUE(emma->authors().isEmpty());
    // "free" reads as no price, yet it replaces the 7.00 GBP of the earlier column. The currency
    // goes with it and falls back to the default.
    EXPECT_FALSE(emma->value(VLAttributeKey::price).isValid());
    EXPECT_EQ(emma->priceLocale(), VLLibraryDefaults::defaultCurrencyCode());
}

TEST(ImportLanding, PartialDatesKeepTheirPrecisionAndPricesTheirCurrency)
{
    ImportLibrary library;
    const QList<VLItem *> items = importText(library,
        "Title\tDate Published\tOriginal Date Published\tDate Read\tPrice\tPrice Paid\n"
        "Dune\t1965\t08/1965\t03/02/2019 14:10:00\t\u20ac24,50\t24.50 GBP\n"
        "Emma\t12/25/1815\t\t\t$7.00\t7.00\n");
    ASSERT_EQ(items.size(), 2);
    const VLItem *dune = items.at(0);
    EXPECT_EQ(dune->value(VLAttributeKey::datePublished).toDateTime().date().year(), 1965);
    // The stored value is a whole date even when the text names just a year, so the precision is
    // kept beside it: 1965 has year precision, 08/1965 month precision and 03/02/2019 day
    // precision.
    EXPECT_EQ(dune->dateBitForKey(VLAttributeKey::datePublished), qint64(VLDateBitYear));
    EXPECT_EQ(dune->value(VLAttributeKey::originalDatePublished).toDateTime().date().month(), 8);
    EXPECT_EQ(dune->dateBitForKey(VLAttributeKey::originalDatePublished), qint64(VLDateBitMonth));
    EXPECT_EQ(dune->value(VLAttributeKey::dateUsed).toDateTime().date(), QDate(2019, 3, 2));
    EXPECT_EQ(dune->dateBitForKey(VLAttributeKey::dateUsed), qint64(VLDateBitDay));
    // The display follows the precision and shows the bare year, without the month and day that
    // the stored date must have.
    EXPECT_EQ(dune->datePublishedString(), QStringLiteral("1965"));
    EXPECT_DOUBLE_EQ(dune->value(VLAttributeKey::price).toDouble(), 24.5);
    EXPECT_EQ(dune->priceLocale(), QStringLiteral("EUR"));
    // The two prices of an item keep separate currencies: the euro sign of one does not affect the
    // GBP of the other.
    EXPECT_EQ(dune->pricePaidLocale(), QStringLiteral("GBP"));

    const VLItem *emma = items.at(1);
    EXPECT_EQ(emma->value(VLAttributeKey::datePublished).toDateTime().date(), QDate(1815, 12, 25));
    EXPECT_EQ(emma->dateBitForKey(VLAttributeKey::datePublished), qint64(VLDateBitDay));
    EXPECT_EQ(emma->priceLocale(), QStringLiteral("USD"));
    // A price that names no currency is in the library's default one.
    EXPECT_EQ(emma->pricePaidLocale(), VLLibraryDefaults::defaultCurrencyCode());
}

TEST(ImportLanding, AComicsArtistsAndCharactersHaveNoRole)
{
    ImportLibrary library(VLDocumentKind::comic());
    const QList<VLItem *> items
        = importText(library, "Title,Artists,Characters\n\"Saga\",\"Fiona Staples;Brian K. Vaughan\",Alana\n",
            {{QStringLiteral("Artists"), QStringLiteral(";")}});
    ASSERT_EQ(items.size(), 1);
    const auto *comic = dynamic_cast<const VLComic *>(items.first());
    ASSERT_NE(comic, nullptr);
    EXPECT_EQ(comic->artists(), QStringList({"Fiona Staples", "Brian K. Vaughan"}));
    EXPECT_EQ(comic->characters(), QStringList({"Alana"}));
    // A missing role and an empty one both pass, since a null QString compares equal to an empty
    // one.
    for (const QVariant &artist : comic->artistRoleDicts())
        EXPECT_EQ(artist.toMap().value(QStringLiteral("role")).toString(), QString());
}

} // namespace
