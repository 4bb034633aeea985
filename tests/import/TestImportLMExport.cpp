/*
 * Checks how an XML export of a media library is turned into item records, covers and borrowers
 * with their loans. Each test writes an export into the fixture's folder, calls count or read on
 * it and compares the result. count takes the path of the XML file, while read takes the folder
 * that holds it, because covers are looked up in a folder beside the XML. A document that can't be
 * read is expected to give a failure text and no records, which the tests keep apart from a
 * readable document that has nothing to import.
 */
#include <QDateTime>
#include <gtest/gtest.h>

#include "OtherProgramFixtures.h"
#include "UnrtfText.h"
#include "export/writers/VLRichTextWriter.h"
#include "import/readers/VLImportLMExport.h"
#include "model/VLAttributeKeys.h"

namespace {

using namespace OtherProgramFixtures;

// Both arguments go in unescaped, so a case can carry character references such as &#10;, and the
// caller has to supply well-formed markup. The declared encoding is what the non-ASCII price signs
// in the cases are read by.
QByteArray document(const QByteArray &items, const QByteArray &borrowers = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<library>\n<items>\n" + items + "</items>\n<borrowers>\n"
        + borrowers + "</borrowers>\n</library>\n";
}

class LMExport : public ::testing::Test
{
protected:
    SearchedFolders folders;
    // Built from folders, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    QString folder = folders.lmExportFolder();

    void writeExport(const QByteArray &xml) { writeFile(VLImportLMExport::exportPath(folder), xml); }
    void writeCover(const QString &name, const QByteArray &bytes)
    {
        writeFile(folder + "/Images/Plain Covers/" + name, bytes);
    }
    // The default kind matches the <book> element that recordOf writes.
    VLImportLMExport::Reading read(const QString &itemType = "Book")
    {
        return VLImportLMExport::read(folder, itemType);
    }
    // The record of an export of one book element with the attributes and children.
    QVariantMap recordOf(const QByteArray &attributes, const QByteArray &children = {})
    {
        writeExport(document("<book " + attributes + ">" + children + "</book>\n"));
        const VLImportLMExport::Reading reading = read();
        // These checks are EXPECT because gtest's fatal assertions need a function returning void.
        // The test goes on after a failed read, and value(0) then gives an empty record instead of
        // reaching past the end.
        EXPECT_TRUE(reading.records.failure.isEmpty()) << reading.records.failure.toStdString();
        EXPECT_EQ(reading.records.records.size(), 1);
        return reading.records.records.value(0).attributes;
    }
};

// Midnight in local time, since the export writes a day without a zone. The arguments run year,
// month, day, the reverse of the export's own order: '03-02-2024' is localDay(2024, 2, 3).
QDateTime localDay(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0));
}

// A purchase date that parses also sets ownedFlag, and dateObtainedBitFlag to 0. '2024-02-03' has
// the wrong order and '31-04-2024' names a day that April lacks, so neither makes the item owned.
TEST_F(LMExport, ReadsEachAttributeByItsRule)
{
    namespace Key = VLAttributeKey;
    // A price is a currency sign or code and a number, and a bare '12.99' counts as USD. 'EUR7,50'
    // takes the comma as the decimal point and gives 7.5. Amounts have an upper limit: '$10000' is
    // kept, while '$10000.01' and '¥15000' are dropped. A lone '$' gives neither a price nor a
    // currency.
    const struct
    {
        // Lists are separated by &#10; because an XML parser turns a literal line break in an
        // attribute into a space. People keep the order of the attributes, so an illustrator
        // written before the author comes first, but fullTitle beats title in either order. A
        // leading zero of a upc goes ('012345678905' becomes '12345678905'), while a lone '0'
        // stays.
        QByteArray attributes;
        // One attribute can fill several keys, each checked by its own row: publisher gives studio
        // and label, asin gives isbn and asin, and genre gives its first line as genre and all its
        // lines as keywords.
        QString key;
        QVariant expected; // invalid: the record has no such key
    } cases[] = {
        {"title='Short' fullTitle='The Long Title'", Key::title, "The Long Title"},
        {"fullTitle='The Long Title' title='Short'", Key::title, "The Long Title"},
        {"title='First' title2='x'", Key::title, "First"},
        {"purchaseDate='03-02-2024'", Key::dateObtained, localDay(2024, 2, 3)},
        {"purchaseDate='03-02-2024'", Key::dateObtainedBitFlag, 0},
        {"purchaseDate='03-02-2024'", Key::ownedFlag, true},
        {"purchaseDate='2024-02-03'", Key::dateObtained, {}},
        {"purchaseDate='2024-02-03'", Key::ownedFlag, {}},
        {"purchaseDate='31-04-2024'", Key::ownedFlag, {}},
        {"published='15-06-1999'", Key::datePublished, localDay(1999, 6, 15)},
        {"genre='Fantasy&#10;Horror'", Key::genre, "Fantasy"},
        {"genre='Fantasy&#10;Horror'", Key::keywords, QStringList({"Fantasy", "Horror"})},
        {"genre=''", Key::keywords, QStringList({""})},
        {"price='$12.99'", Key::price, 12.99},
        {"price='$12.99'", Key::priceLocale, "USD"},
        {"price='$12'", Key::price, 12.0},
        {"price='£5'", Key::price, 5.0},
        {"price='£5'", Key::priceLocale, "GBP"},
        {"price='EUR7,50'", Key::price, 7.5},
        {"price='EUR7,50'", Key::priceLocale, "EUR"},
        {"price='¥1500'", Key::price, 1500.0},
        {"price='¥1500'", Key::priceLocale, "JPY"},
        {"price='¥15000'", Key::price, {}},
        {"price='￥900'", Key::priceLocale, "JPY"},
        {"price=' 12.99 '", Key::price, 12.99},
        {"price='12.99'", Key::priceLocale, "USD"},
        {"price='$'", Key::price, {}},
        {"price='$'", Key::priceLocale, {}},
        {"paid='$10000.01'", Key::pricePaid, {}},
        {"paid='$10000'", Key::pricePaid, 10000.0},
        {"paid='£2.50'", Key::pricePaidLocale, "GBP"},
        {"upc='012345678905'", Key::upc, "12345678905"},
        {"upc='0'", Key::upc, "0"},
        {"upc='12345'", Key::upc, "12345"},
        {"minutes='0'", Key::duration, {}},
        {"minutes='95'", Key::duration, 95},
        {"minutes='100000'", Key::duration, {}},
        {"minutes='99999 min'", Key::duration, 99999},
        {"mediacount='2'", Key::numberOfMedia, 2},
        {"author='Ann One&#10;Bob Two' illustrator='Ivy Ink'", Key::authorRoleDicts,
            roles({{"Ann One", ""}, {"Bob Two", ""}, {"Ivy Ink", "ill."}})},
        {"illustrator='Ivy Ink' author=' Ann One'", Key::authorRoleDicts, roles({{"Ivy Ink", "ill."}, {" Ann One", ""}})},
        {"stars='Ac Tor&#10;Ac Tress'", Key::actorRoleDicts, roles({{"Ac Tor", ""}, {"Ac Tress", ""}})},
        {"artist='The Band&#10;Guest'", Key::artists, QStringList({"The Band", "Guest"})},
        {"tracklisting='One&#10;Two'", Key::tracks, QStringList({"One", "Two"})},
        {"director='Di Rector'", Key::directors, QStringList({"Di Rector"})},
        {"asin='B00ASIN123'", Key::isbn, "B00ASIN123"},
        {"asin='B00ASIN123'", Key::asin, "B00ASIN123"},
        {"publisher='House'", Key::studio, "House"},
        {"publisher='House'", Key::label, "House"},
        {"rating='4 stars'", Key::rating, 4},
        {"signed='1'", Key::signedFlag, true},
        {"signed='0'", Key::signedFlag, false},
        {"hasExperienced='yes'", Key::usedFlag, false},
        {"country='de'", Key::locale, "DE"},
        {"country='zz'", Key::locale, {}},
        {"aspect='Paperback'", Key::format, "Paperback"},
        {"mpaarating='PG'", Key::audienceRating, "PG"},
        {"edition='2nd'", Key::editionNumber, "2nd"},
        {"pages='320'", Key::pages, 320},
        {"unknown='x'", Key::copies, 1},
    };
    // The bounds show in neighbouring rows: minutes of 0 and 100000 are dropped, while '99999 min'
    // is read as 99999. The row with an unknown attribute shows that copies is 1 without anything
    // in the export asking for it.
    for (const auto &field : cases) {
        const QVariantMap record = recordOf(field.attributes);
        SCOPED_TRACE(field.attributes.toStdString());
        expectValue(record, field.key, field.expected);
    }
}

TEST_F(LMExport, DescriptionsAreReadAsRichTextAndNotesAreTrimmed)
{
    // Made with the program's own writer, so the first case is a round trip. The text holds what
    // rich text has to escape: backslash, braces and characters beyond ASCII. Its two closing line
    // breaks are not in the expected text.
    const QByteArray written = VLRichTextWriter::rtfData(
        {{"Café au lait, \\ {braces}\n"}, {"naïve", true}, {" and ", false, true}, {"€5 \u2014 done\n\n", true}});
    // In the hand-written case \'93 and \'94 are the curly quotes of code page 1252, and the
    // closing \par leaves no line break behind. Text that isn't rich text gives no description at
    // all, rather than being taken as plain text.
    const struct
    {
        const char *name;
        QByteArray description;
        QVariant expected;
    } cases[] = {
        {"written by this program", written, QStringLiteral("Café au lait, \\ {braces}\nnaïve and €5 \u2014 done")},
        {"hand-written", "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fswiss Helvetica;}\n\\f0 \\'93Hi\\'94\\par\n}",
            QStringLiteral("“Hi”")},
        {"in a CDATA section", "<![CDATA[  {\\rtf1 Plain & simple}  ]]>", "Plain & simple"},
        {"not rich text", "Just words.", {}},
    };
    for (const auto &entry : cases) {
        // The ampersand is replaced first; the other way round, the "&lt;" made from "<" would
        // become "&amp;lt;". A CDATA section goes in as it is, because a parser takes its content
        // literally.
        QByteArray escaped = entry.description;
        if (!escaped.startsWith("<![CDATA["))
            escaped = escaped.replace('&', "&amp;").replace('<', "&lt;");
        const QVariantMap record = recordOf("title='T'", "<description>" + escaped + "</description>");
        EXPECT_EQ(record.value(VLAttributeKey::productDescription), entry.expected) << entry.name;
    }
    // Of repeated notes or descriptions the first one counts. Trimming takes the line breaks,
    // spaces and tab around the note.
    const QVariantMap record
        = recordOf("title='T'", "<notes>\n  Read twice.\t\n</notes><notes>Second notes</notes>"
                                "<description>{\\rtf1 First}</description><description>{\\rtf1 Second}</description>");
    EXPECT_EQ(record.value(VLAttributeKey::notes), "Read twice.");
    EXPECT_EQ(record.value(VLAttributeKey::productDescription), "First");

    // The written text is the one an independent reader finds.
    const std::optional<QString> unrtf = UnrtfText::plainText(written);
    // This has to stay at the end, because GTEST_SKIP returns from the test: without the tool, the
    // checks above have still run.
    if (!unrtf)
        GTEST_SKIP() << "unrtf is not installed (scripts/install-deps installs it)";
    EXPECT_EQ(unrtf, cases[0].expected.toString());
}

TEST_F(LMExport, CountsAndReadsTheElementsOfTheKindInTheFirstItems)
{
    // The root may have any name. The nested music element, the second items and the second
    // borrowers are decoys that must not be read, so two albums and two borrowers remain.
    writeExport("<?xml version='1.0'?><anyRoot>"
                "<items><music title='One' uuid='u1'/><book title='Book'/><music title='Two'/>"
                "<other><music title='Nested'/></other></items>"
                "<items><music title='Second Items'/></items>"
                "<borrowers><borrower id='p1'><loan mediaID='u1' dueDate='01-02-2030'/><loan dueDate='01-02-2030'/>"
                "</borrower><borrower><loan mediaID='u1'/></borrower></borrowers>"
                "<borrowers><borrower id='p2'/></borrowers></anyRoot>");
    const QString path = VLImportLMExport::exportPath(folder);
    EXPECT_EQ(VLImportLMExport::count(path, "Album"), 2);
    EXPECT_EQ(VLImportLMExport::count(path, "Book"), 1);
    EXPECT_EQ(VLImportLMExport::count(path, "Movie"), 0);
    // A kind with no element in this format counts 0 and is not a failure.
    EXPECT_EQ(VLImportLMExport::count(path, "Comic"), 0);

    const VLImportLMExport::Reading reading = read("Album");
    ASSERT_EQ(reading.records.records.size(), 2);
    EXPECT_EQ(reading.records.records.at(0).attributes.value(VLAttributeKey::title), "One");
    EXPECT_EQ(reading.records.records.at(0).attributes.value(VLImportLMExport::uuidKey), "u1");
    EXPECT_EQ(reading.records.records.at(1).attributes.value(VLAttributeKey::title), "Two");
    // A missing uuid leaves the key out instead of storing an empty text.
    EXPECT_FALSE(reading.records.records.at(1).attributes.contains(VLImportLMExport::uuidKey));
    ASSERT_EQ(reading.borrowers.size(), 2);
    EXPECT_EQ(reading.borrowers.at(0).id, "p1");
    // The borrower has two loans, and the one without a mediaID is dropped because it points to no
    // item.
    ASSERT_EQ(reading.borrowers.at(0).loans.size(), 1);
    EXPECT_EQ(reading.borrowers.at(0).loans.at(0).mediaId, "u1");
    EXPECT_EQ(reading.borrowers.at(0).loans.at(0).dueDate, localDay(2030, 2, 1));
    // A borrower without an id is still returned, with the id unset, so callers have to check it
    // before use.
    EXPECT_FALSE(reading.borrowers.at(1).id.has_value());

    // Without an element of the kind nothing is read, loans included.
    EXPECT_TRUE(read("Movie").borrowers.isEmpty());
}

// Well-formed XML without items is an empty export: count gives 0, not an unset value, and failure
// stays empty. A book directly under the root is not counted.
TEST_F(LMExport, AnExportWithoutItemsCountsNone)
{
    for (const QByteArray &xml : {QByteArray("<root/>"), QByteArray("<root><book title='Outside items'/></root>")}) {
        writeExport(xml);
        EXPECT_EQ(VLImportLMExport::count(VLImportLMExport::exportPath(folder), "Book"), 0) << xml.toStdString();
        const VLImportLMExport::Reading reading = read();
        EXPECT_TRUE(reading.records.failure.isEmpty());
        EXPECT_TRUE(reading.records.records.isEmpty());
    }
}

// A cover is the file named by the uuid plus ".jpg", so 'front' finds front.jpg. The other files
// do exist where '../outside', the link and the absolute path lead, so an empty cover there means
// the path was refused, not that nothing was found.
TEST_F(LMExport, CoversAreTheUuidsFilesInsidePlainCovers)
{
    writeCover("front.jpg", jpeg(Qt::red));
    writeFile(folder + "/Images/outside.jpg", jpeg(Qt::blue));
    writeFile(folders.path("secret.jpg"), jpeg(Qt::green));
    QFile::link(folders.path("secret.jpg"), folder + "/Images/Plain Covers/link.jpg");
    writeExport(document("<book title='Front' uuid='front'/><book title='Up' uuid='../outside'/>"
                         "<book title='Link' uuid='link'/><book title='Missing' uuid='missing'/>"
                         "<book title='Absolute' uuid='" + folders.path("secret").toUtf8() + "'/>"
                         "<book title='None'/>"));
    const VLImportLMExport::Reading reading = read();
    // Has to be an ASSERT, as the loop below reads the records by index. An item whose cover is
    // refused or missing is still imported.
    ASSERT_EQ(reading.records.records.size(), 6);
    EXPECT_EQ(reading.records.records.at(0).cover.data, jpeg(Qt::red));
    EXPECT_EQ(reading.records.records.at(0).cover.type, "JPEG");
    for (qsizetype index = 1; index < 6; ++index)
        EXPECT_TRUE(reading.records.records.at(index).cover.data.isEmpty()) << index;
}

TEST_F(LMExport, ABrokenExportIsAFailureNamingIt)
{
    // In order: an empty file, plain text, an unclosed element, an attribute given twice, two
    // roots and an undefined entity. The unclosed book comes before the error, so its empty result
    // shows that records read up to that point are discarded.
    const QByteArray broken[] = {"", "not xml", "<library><items><book title='Open'></items></library>",
        "<library><items><book title='x' title='y'/></items></library>", "<a/><b/>",
        "<library><items><book title='&undefined;'/></items></library>"};
    for (const QByteArray &xml : broken) {
        writeExport(xml);
        QString failure;
        // An unset count means the file couldn't be read, in contrast to the 0 of an export
        // without items.
        EXPECT_FALSE(VLImportLMExport::count(VLImportLMExport::exportPath(folder), "Book", &failure).has_value())
            << xml.toStdString();
        EXPECT_TRUE(failure.contains("Library Media Data.xml")) << failure.toStdString();
        const VLImportLMExport::Reading reading = read();
        EXPECT_TRUE(reading.records.records.isEmpty()) << xml.toStdString();
        EXPECT_FALSE(reading.records.failure.isEmpty()) << xml.toStdString();
    }
    // A file that isn't there is a failure too, not an empty export.
    QFile::remove(VLImportLMExport::exportPath(folder));
    EXPECT_FALSE(read().records.failure.isEmpty());
}

TEST_F(LMExport, HostileExportsEndBoundedAndLandNothingUnsafe)
{
    // A document type declaration is refused as such, so even the harmless 'Expanded' entity is
    // not resolved and no record comes back.
    const QByteArray entities = "<?xml version='1.0'?><!DOCTYPE library [<!ENTITY secret SYSTEM 'file:///etc/passwd'>"
                                "<!ENTITY name 'Expanded'>]>"
                                "<library><items><book title='&name;' notes='&secret;'/></items></library>";
    // Each level refers ten times to the one below, so l12 would expand to 10^12 copies of "lol",
    // about 3 * 10^12 characters. One arg call fills all ten %2 places.
    QByteArray laughs = "<?xml version='1.0'?><!DOCTYPE library [<!ENTITY l0 'lol'>";
    for (int level = 1; level <= 12; ++level)
        laughs += QStringLiteral("<!ENTITY l%1 '&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;&l%2;'>")
                      .arg(level)
                      .arg(level - 1)
                      .toUtf8();
    laughs += "]><library><items><book title='&l12;'/></items></library>";
    for (const QByteArray &xml : {entities, laughs}) {
        writeExport(xml);
        const VLImportLMExport::Reading reading = read();
        EXPECT_TRUE(reading.records.records.isEmpty());
        EXPECT_TRUE(reading.records.failure.contains("document type")) << reading.records.failure.toStdString();
    }

    // Well-formed, but nested deep enough to exhaust the stack of a reader that recurses per
    // element. Either result, one record or none, is accepted; what counts is that read returns.
    const int depth = 200000;
    writeExport("<library><items><book title='Deep'><description>" + QByteArray("<x>").repeated(depth)
        + QByteArray("</x>").repeated(depth) + "</description></book></items></library>");
    const VLImportLMExport::Reading deep = read();
    EXPECT_LE(deep.records.records.size(), 1);

    // 4194304 characters. The title has to arrive uncut, while a uuid of that length can't name a
    // file and only costs the item its cover.
    const QByteArray huge(4 * 1024 * 1024, 'a');
    writeExport(document("<book title='" + huge + "' uuid='" + huge + "' genre='" + huge + "'/>"));
    const VLImportLMExport::Reading large = read();
    ASSERT_EQ(large.records.records.size(), 1);
    EXPECT_EQ(large.records.records.first().attributes.value(VLAttributeKey::title).toString().size(), huge.size());
    EXPECT_TRUE(large.records.records.first().cover.data.isEmpty());
}

} // namespace
