/*
 * Checks the delimited text export from three sides: the writer called directly, the options view
 * that fills its options, and whole sample libraries against golden files. The fixture puts three
 * books into a package and opens it as a document; a table of cases then names books by index,
 * turns them into oids and compares the returned string exactly. Expected prices and dates are in
 * US English form, so the default locale is set before any export and put back afterwards. The
 * remaining tests pin the order of the library's keys and the layout of the checkbox grid, on
 * which the lookup of boxes by index rests.
 */
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <gtest/gtest.h>

#include "ExportTesting.h"
#include "LibraryPackage.h"
#include "SampleLibrary.h"
#include "TestSupport.h"
#include "export/VLExportController.h"
#include "export/writers/VLDelimitedTextWriter.h"
#include "model/VLItem.h"
#include "widgets/VLAttributeCheckboxGrid.h"
#include "widgets/VLCheckboxButton.h"

namespace {

using Options = VLDelimitedTextWriter::Options;

// Three books whose values meet the rules of the text form: a title with a comma, one with a
// double quote, two-line notes, a price without a currency, a date held to the year, and one, three
// and two authors.
class ThreeBooks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The default locale belongs to the whole process. Fixing it here keeps texts such as
        // "$12.50" the same on a machine set to another language.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_package.change([this](VLManagedObjectContext &context) {
            auto *first = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
            first->setValue(QStringLiteral("title"), QStringLiteral("Smith, Jones and Co"));
            first->setValue(QStringLiteral("authors"), QStringList {"Ann Smith"});
            first->setValue(QStringLiteral("notes"), QStringLiteral("line one\nline two"));
            first->setValue(QStringLiteral("price"), 12.5);
            first->setValue(QStringLiteral("datePublished"), QDateTime(QDate(1937, 9, 21), QTime(12, 0)));
            // With this flag at 2, 21 September 1937 is expected in the text as "1937" alone.
            first->setValue(QStringLiteral("datePublishedBitFlag"), 2);
            auto *second = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
            second->setValue(QStringLiteral("title"), QStringLiteral("Say \"Hi\""));
            second->setValue(QStringLiteral("authors"), QStringList {"Ann Smith", "Bob Jones", "Cy Young"});
            auto *third = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
            third->setValue(QStringLiteral("title"), QStringLiteral("Plain"));
            third->setValue(QStringLiteral("authors"), QStringList {"A", "B"});
            // The order here gives the fixture index that the cases use: 0 is the title with a
            // comma, 1 the title with quotes, 2 "Plain".
            m_oids = {first->oid(), second->oid(), third->oid()};
        });
        m_document = m_package.open();
        // A fatal failure in SetUp keeps the test body from running, so books() can dereference
        // the pointer without a check of its own.
        ASSERT_TRUE(m_document);
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // The reference is not const although the method is, because a const unique_ptr still gives
    // access to a changeable object; one test uses it to set a display value.
    VLDocument &books() const { return *m_document; }
    // The index must be 0 to 2, since at() does not accept one out of range; the -1 of a case is
    // replaced before this is called.
    QString oid(int index) const { return m_oids.at(index); }

private:
    // Declared before the document, so it is destroyed after it and the package outlasts the
    // document opened from it.
    LibraryPackage m_package;
    QStringList m_oids;
    std::unique_ptr<VLDocument> m_document;
};

// The cases fill this struct by position, so a change in the order of the fields has to be made in
// every row of the table too.
struct TextCase
{
    const char *name;
    QStringList keys;
    // Books by their place in the fixture; -1 for an oid that names no item.
    QList<int> books;
    // The keys set in here have no effect: the loop overwrites attributesToExport with the case's
    // own.
    Options options;
    QString expected;
};

// Takes the options by value and returns them, so that the helpers nest: comma(joined(", ")) keeps
// the join text and changes only the delimiter.
Options comma(Options options = {})
{
    options.delimiter = VLDelimitedTextWriter::comma;
    return options;
}

// Both fields go together: spreading is turned off so that the authors "A" and "B" share one
// field, and the join text "; " makes it "A; B".
Options joined(const QString &join, Options options = {})
{
    options.spreadMultipleAttributes = false;
    options.multipleDelimiter = join;
    return options;
}

Options endingWith(const QString &lineBreak, Options options = {})
{
    options.lineBreak = lineBreak;
    return options;
}

Options delimitedBy(const QString &delimiter)
{
    Options options;
    options.delimiter = delimiter;
    return options;
}

} // namespace

TEST_F(ThreeBooks, FieldsRowsAndColumnsFollowTheRulesOfTheTextForm)
{
    // The book with the most authors sets the number of columns. Books 0, 1 and 2 have 1, 3 and 2
    // authors, so there are three columns and the first row is padded to "Ann Smith,,". An unknown
    // oid keeps the same width: one title and three author fields, all empty, leave the three
    // commas of ",,,". With no columns, the header and two books still give three line breaks.
    const QList<TextCase> cases = {
        {"a comma in a title is quoted when commas delimit", {"title"}, {0}, comma(),
            "Title\n\"Smith, Jones and Co\"\n"},
        {"the same title stands bare when tabs delimit", {"title"}, {0}, {}, "Title\nSmith, Jones and Co\n"},
        {"two-line notes are quoted with tabs", {"notes"}, {0}, {}, "Notes\n\"line one\nline two\"\n"},
        {"two-line notes are quoted with commas", {"notes"}, {0}, comma(), "Notes\n\"line one\nline two\"\n"},
        {"a double quote is doubled inside quotes", {"title"}, {1}, {}, "Title\n\"Say \"\"Hi\"\"\"\n"},
        {"1, 3 and 2 authors spread over three numbered columns", {"authors"}, {0, 1, 2}, comma(),
            "Authors1,Authors2,Authors3\nAnn Smith,,\nAnn Smith,Bob Jones,Cy Young\nA,B,\n"},
        {"one author at most keeps the bare title", {"authors"}, {0}, comma(), "Authors\nAnn Smith\n"},
        {"a join text puts the authors in one column", {"authors"}, {2}, joined("; "), "Authors\nA; B\n"},
        {"a join text holding the delimiter is quoted", {"authors"}, {2}, comma(joined(", ")), "Authors\n\"A, B\"\n"},
        {"a price without a currency is in US dollars", {"price"}, {0}, {}, "Price\n$12.50\n"},
        {"a date held to the year shows the year", {"datePublished"}, {0}, {}, "Date Published\n1937\n"},
        {"CR LF ends the header and every row", {"title"}, {2, 2}, endingWith("\r\n"), "Title\r\nPlain\r\nPlain\r\n"},
        {"CR alone when chosen", {"title"}, {2}, endingWith("\r"), "Title\rPlain\r"},
        {"no columns give a line break per row", {}, {0, 1}, {}, "\n\n\n"},
        {"an oid without an item gives delimiters only", {"title", "authors"}, {1, -1}, comma(),
            "Title,Authors1,Authors2,Authors3\n\"Say \"\"Hi\"\"\",Ann Smith,Bob Jones,Cy Young\n,,,\n"},
        {"a title holding the delimiter is quoted", {"datePublished"}, {0}, delimitedBy(" "),
            "\"Date Published\"\n1937\n"},
        {"columns follow the library's order, not the ticking", {"authors", "title"}, {2}, comma(),
            "Title,Authors1,Authors2\nPlain,A,B\n"},
        {"keys the library does not offer give no column", {"title", "noSuchKey"}, {2}, {}, "Title\nPlain\n"},
    };
    for (const TextCase &entry : cases) {
        // A copy, because the cases are const and the keys have yet to be filled in.
        Options options = entry.options;
        options.attributesToExport = entry.keys;
        QStringList oids;
        for (int book : entry.books)
            oids.append(book < 0 ? QStringLiteral("no-such-oid") : oid(book));
        // The check does not stop the test on a mismatch, so the later cases still run; the name
        // tells which one failed.
        EXPECT_EQ(VLDelimitedTextWriter::exportString(books(), oids, options), entry.expected) << entry.name;
    }
}

TEST_F(ThreeBooks, TheTextKindWritesWhatItsOptionsViewShows)
{
    VLExportController kind(books());
    kind.setOids({oid(2)});
    // A click toggles a box, so the boxes are cleared first; otherwise a click on a ticked one
    // would take its key out.
    kind.selectNoCheckboxes();
    // The place of a key in this list is also the index of its box in the grid.
    const QStringList attributes = kind.attributes();
    // Ticked in the other order than the columns come.
    for (const char *key : {"authors", "title"})
        kind.columnMatrix()->cell(int(attributes.indexOf(QLatin1String(key))))->click();
    // The keys come in the order of the clicks, while the text below begins with Title: the writer
    // puts the columns in order, not this view.
    EXPECT_EQ(kind.attributesToExport(), (QStringList {"authors", "title"}));
    kind.formatMatrix()->button(1)->click();
    kind.multipleAttributesMatrix()->button(1)->click();
    // Despite its name, this field holds the text put between several authors, as "A/B" below
    // shows; the comma between columns comes from the second format button.
    kind.delimiterField()->setText(QStringLiteral("/"));
    kind.lineBreakPopUp()->setCurrentIndex(2);
    // Setting the index from code does not emit activated, which Qt sends only for a user's
    // choice, so the signal is sent by hand.
    Q_EMIT kind.lineBreakPopUp()->activated(2);
    EXPECT_EQ(kind.exportString(), "Title,Authors\r\nPlain,A/B\r\n");

    // Every showing starts again from the defaults and the library's ticked keys.
    books().setWindowDisplayValue(VLDocument::fileExportKeysKey, QVariantList {"title"});
    // Has to follow the change of the stored keys, since it reads them again to tick the boxes.
    kind.reset();
    EXPECT_EQ(kind.delimiter(), "\t");
    EXPECT_TRUE(kind.shouldSpreadMultipleAttributesAcrossColumns());
    EXPECT_EQ(kind.lineBreak(), "\n");
    EXPECT_TRUE(kind.multipleDelimiter().isEmpty());
    // The oids set at the start outlive the reset, so the one row is still "Plain".
    EXPECT_EQ(kind.exportString(), "Title\nPlain\n");
    kind.selectAllCheckboxes();
    // The lists are compared with their order: with all boxes ticked the keys come as the library
    // offers them.
    EXPECT_EQ(kind.attributesToExport(), books().exportableAttributesToFile());
}

TEST(DelimitedTextKeys, TheLibraryOffersItsKeysInTheSameOrderInEveryRun)
{
    LibraryPackage package;
    const std::unique_ptr<VLDocument> books = package.open();
    ASSERT_TRUE(books);
    const QStringList keys = books->exportableAttributesToFile();
    const QStringList common = {"title", "genre", "series", "format", "language", "originalLanguage", "source",
        "copies", "price", "pricePaid", "locale", "location", "rating", "condition", "notes", "productDescription",
        "keywords", "ownedFlag", "signedFlag", "usedFlag", "lentOutFlag", "lentToName", "lentToEmail", "dateLent",
        "dateDue", "dateAdded", "dateModified", "dateObtained", "dateUsed", "datePublished", "originalDatePublished"};
    const QStringList own = {"isbn", "lccn", "authors", "publisher", "placePublished", "pages", "volumeNumber",
        "editionNumber", "deweyClassNumber", "locClassification", "locSubjects"};
    // Joined into one string, a wrong order fails as well as a missing key, and the message shows
    // both lists as readable text.
    EXPECT_EQ(keys.join(QLatin1Char(' ')).toStdString(), (common + own).join(QLatin1Char(' ')).toStdString());
}

TEST(DelimitedTextKeys, TwoKeysOfOneTitleEachGetABox)
{
    VLAttributeCheckboxGrid grid(nullptr, 2, 2);
    grid.setAttributes({"b", "a", "c"}, {"Same", "Same", "Other"});
    // The boxes are sorted by title, then by key: "Other" comes before "Same", and of the two
    // called "Same" a precedes b although b was given first.
    EXPECT_EQ(grid.attributes(), (QStringList {"c", "a", "b"}));
    EXPECT_EQ(grid.cell(1)->text(), "Same");
    EXPECT_EQ(grid.cell(2)->text(), "Same");
    // Two by two makes four cells for three keys; the one left over stays in the grid but cannot
    // be ticked.
    EXPECT_FALSE(grid.cell(3)->isEnabled());
}

// The whole library of each kind with every column but the two stamped at saving, against the
// kind's golden file.
TEST(DelimitedTextGolden, EachKindsSampleLibraryGivesItsGoldenText)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const VLDocumentKind *kind : VLDocumentKind::all()) {
        // A fresh package for each kind, declared before its document so that it is destroyed
        // after it.
        LibraryPackage package(*kind);
        const std::unique_ptr<VLDocument> document = ExportTesting::openSample(package, *kind);
        ASSERT_TRUE(document);
        Options options = comma();
        options.attributesToExport = document->exportableAttributesToFile();
        options.attributesToExport.removeAll(QStringLiteral("dateAdded"));
        options.attributesToExport.removeAll(QStringLiteral("dateModified"));
        // The rows follow the order of the main list, so the golden files depend on that order as
        // well as on the values.
        const QString text = VLDelimitedTextWriter::exportString(*document, document->mainList()->itemOids(), options);
        // The file is named after the item type in lower case; a type "Book" would read
        // export/book.txt.
        const QString name = QStringLiteral("export/%1.txt").arg(document->itemType().toLower());
        EXPECT_EQ(text, QString::fromUtf8(VLTest::fixtureData(name))) << name.toStdString();
    }
    QLocale::setDefault(QLocale::system());
}
