/*
 * Builds keyed archives in memory with KeyedArchiveWriter, decodes them with VLOLDLibrary and
 * compares the maps that come out with expected ones. The book tests go through BookReading, which
 * archives one book, reads it back and returns its decoded map; the list and count tests drive the
 * writer themselves. A Ref is a position in the object table of the writer that made it, so
 * objects, root and archive() have to come from the same writer, with archive() last. Covers are
 * written into temporary directories, which lets the tests check the files left on disk as well as
 * the values.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

#include "KeyedArchiveWriter.h"
#include "foundation/CalendarCategory.h"
#include "import/readers/VLKeyedUnarchiver.h"
#include "import/readers/VLOLDBook.h"
#include "import/readers/VLOLDLibrary.h"
#include "model/VLAttributeKeys.h"

namespace Key = VLAttributeKey;

namespace {

using Format = VLPropertyList::Format;

// A book of one oid with the keys given, archived alone in a library, read fully.
class BookReading
{
public:
    // Deleted with its files when the BookReading goes, so a cover path in a returned book works
    // only while the reading lives. Repeated reads through one object share this directory; a test
    // that counts cover files needs a fresh reading per book.
    QTemporaryDir covers;

    // Gives an empty map when the library cannot be read, after recording a failure, so the caller
    // carries on and its own checks fail too. The writer is local, so no Ref from one call can end
    // up in another's archive.
    QVariantMap read(const QVariantMap &keys, Format format = Format::Binary)
    {
        KeyedArchiveWriter writer;
        QVariantMap fields = keys;
        // Replaces an oid the caller may have passed, because the archive's oid list and the
        // lookup at the end both rely on "b1".
        fields.insert(QStringLiteral("VellOidKey"), QStringLiteral("b1"));
        const auto book = writer.book(fields);
        const auto root = writer.library({book}, {"b1"}, {});
        const std::optional<VLOLDLibrary> library = VLOLDLibrary::read(writer.archive(root, format), covers.path());
        // EXPECT rather than ASSERT: the fatal form returns without a value, which does not
        // compile in a function that returns a map.
        EXPECT_TRUE(library.has_value());
        return library ? library->bookDictionary.value(QStringLiteral("b1")).toMap() : QVariantMap();
    }

    QStringList coverFiles() const { return QDir(covers.path()).entryList(QDir::Files); }
};

// Fixed to UTC and whole seconds, so the expected instants do not depend on the machine's time
// zone and lose nothing in a format that stores no fractions.
QDateTime moment(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(10, 30), Qt::UTC);
}

TEST(OldBookReader, EveryKeyArrivesUnderItsAttributeInBothFormats)
{
    // The types are chosen to show conversions as well as renaming: the price paid is an integer
    // expected as 7.0, the volume number 3 is expected as text, and the years are plain numbers
    // expected as dates. The large image's address has no counterpart in the expected map, so the
    // comparison of keys below requires that it is left out.
    const QVariantMap keys {
        {"VellGenreKey", "Fantasy"},
        {"VellSourceKey", "Shop"},
        {"VellCopiesKey", 2},
        {"VellLocaleKey", "US"},
        {"VellTitleKey", "Dune"},
        {"VellPriceKey", 9.5},
        {"VellPriceLocaleKey", "USD"},
        {"VellPricePaidKey", 7},
        {"VellPricePaidLocaleKey", "EUR"},
        {"VellYearKey", 1965},
        {"VellOriginalYearKey", 1963},
        {"VellEditionKey", "Paperback"},
        {"VellLanguageKey", "English"},
        {"VellOriginalLanguageKey", "French"},
        {"VellReadFlagKey", true},
        {"VellDateReadKey", moment(2001, 2, 3)},
        {"VellRatingKey", 4},
        {"VellNotesKey", "Good"},
        {"VellConditionKey", "Fine"},
        {"VellProductDescriptionKey", "A desert planet"},
        {"VellSignedFlagKey", true},
        {"VellOwnedFlagKey", false},
        {"VellLocationKey", "Shelf"},
        {"VellSeriesKey", "Dune"},
        {"VellLockedFlagKey", true},
        {"VellDateAddedKey", moment(2002, 3, 4)},
        {"VellDateModifiedKey", moment(2003, 4, 5)},
        {"VellKeywordsKey", QStringList {"sand", "worms"}},
        {"VellDateObtainedKey", moment(2000, 1, 2)},
        {"VellIsbnKey", "0441013597"},
        {"VellLccnKey", "65022223"},
        {"VellPagesKey", 412},
        {"VellPublisherKey", "Chilton"},
        {"VellSubjectsKey", QStringList {"Life on other planets"}},
        {"VellLocClassificationKey", "PS3558"},
        {"VellDeweyClassNumberKey", "813.54"},
        {"VellVolumeNumberKey", 3},
        {"VellEditionNumberKey", "2nd"},
        {"VellPlacePublishedKey", "Philadelphia"},
        {"VellAuthorsKey", QStringList {"Frank Herbert"}},
        {"VellAuthorTypesKey", QStringList {"Author"}},
        {"VellImageLargeUrlKey", "http://covers.invalid/l.jpg"},
        {"VellLendingContextKey",
            QVariantMap {{"VLLendingName", "Ann"}, {"VLLendingEmail", "ann@example.org"},
                {"VLLendingDateLent", moment(2004, 5, 6)}, {"VLLendingDateDue", moment(2004, 6, 6)}}},
    };
    for (const Format format : {Format::Binary, Format::Xml}) {
        SCOPED_TRACE(format == Format::Xml ? "xml" : "binary");
        // Made anew for each format, so the check for cover files at the end concerns this
        // format's read alone.
        BookReading reading;
        const QVariantMap book = reading.read(keys, format);
        // One stored key can give several attributes: the ISBN also fills asin, the publisher also
        // fills label and studio, and the author list fills authorRoleDicts, artistRoleDicts and
        // artists. Dates come with a bit flag: 2 where only a year was stored, as for 1965, and 0
        // where a full date was, as for the date read.
        const QVariantMap expected {
            {VLOLDBook::oldOidKey, "b1"},
            {Key::genre, "Fantasy"},
            {Key::source, "Shop"},
            {Key::copies, 2},
            {Key::locale, "US"},
            {Key::title, "Dune"},
            {Key::price, 9.5},
            {Key::priceLocale, "USD"},
            {Key::pricePaid, 7.0},
            {Key::pricePaidLocale, "EUR"},
            {Key::datePublished, VLCategory::dateInMiddleOfYear(VLCategory::gregorianCalendar(), 1965)},
            {Key::datePublishedBitFlag, 2},
            {Key::originalDatePublished, VLCategory::dateInMiddleOfYear(VLCategory::gregorianCalendar(), 1963)},
            {Key::originalDatePublishedBitFlag, 2},
            {Key::format, "Paperback"},
            {Key::language, "English"},
            {Key::originalLanguage, "French"},
            {Key::usedFlag, true},
            {Key::dateUsed, moment(2001, 2, 3)},
            {Key::dateUsedBitFlag, 0},
            {Key::rating, 4},
            {Key::notes, "Good"},
            {Key::condition, "Fine"},
            {Key::productDescription, "A desert planet"},
            {Key::signedFlag, true},
            {Key::ownedFlag, false},
            {Key::location, "Shelf"},
            {Key::series, "Dune"},
            {Key::lockedFlag, true},
            {Key::dateAdded, moment(2002, 3, 4)},
            {Key::dateModified, moment(2003, 4, 5)},
            {Key::keywords, QStringList {"sand", "worms"}},
            {Key::dateObtained, moment(2000, 1, 2)},
            {Key::dateObtainedBitFlag, 0},
            {Key::isbn, "0441013597"},
            {Key::asin, "0441013597"},
            {Key::lccn, "65022223"},
            {Key::pages, 412},
            {Key::publisher, "Chilton"},
            {Key::label, "Chilton"},
            {Key::studio, "Chilton"},
            {Key::locSubjects, QStringList {"Life on other planets"}},
            {Key::locClassification, "PS3558"},
            {Key::deweyClassNumber, "813.54"},
            {Key::volumeNumber, "3"},
            {Key::editionNumber, "2nd"},
            {Key::placePublished, "Philadelphia"},
            {Key::authorRoleDicts, QVariantList {QVariantMap {{Key::name, "Frank Herbert"}, {Key::role, "Author"}}}},
            {Key::artistRoleDicts, QVariantList {QVariantMap {{Key::name, "Frank Herbert"}, {Key::role, "Author"}}}},
            {Key::artists, QStringList {"Frank Herbert"}},
            {VLOLDBook::lentToNameKey, "Ann"},
            {VLOLDBook::lentToEmailKey, "ann@example.org"},
            {VLOLDBook::dateLentKey, moment(2004, 5, 6)},
            {VLOLDBook::dateDueKey, moment(2004, 6, 6)},
        };
        // QVariantMap returns its keys sorted, so this compares the two sets of keys whatever
        // order they were inserted in. It is what catches a surplus attribute, since the loop
        // below looks up only the expected ones.
        EXPECT_EQ(QStringList(book.keys()), QStringList(expected.keys()));
        for (auto value = expected.cbegin(); value != expected.cend(); ++value) {
            const QVariant got = book.value(value.key());
            // Dates are compared as instants, so a result in another time zone still matches.
            // Other values are compared as text and as lists: a scalar gives an empty list on both
            // sides, and a string list equals a variant list of the same strings. Numeric types
            // are therefore not told apart; an integer 7 would pass for 7.0.
            const bool same = got.typeId() == QMetaType::QDateTime
                ? got.toDateTime() == value->toDateTime()
                : got.toString() == value->toString() && got.toList() == value->toList();
            EXPECT_TRUE(same) << value.key().toStdString() << ": " << got.toString().toStdString();
        }
        // No cover data: no cover keys, and no cover file.
        EXPECT_TRUE(reading.coverFiles().isEmpty());
    }
}

TEST(OldBookReader, YearsCountryAndDefaults)
{
    BookReading reading;
    const QVariantMap uk = reading.read({{"VellLocaleKey", "UK"}, {"VellYearKey", 1987}});
    EXPECT_EQ(uk.value(Key::locale), QVariant("GB"));
    // The expected date is written out here, while the test above gets it from VLCategory and
    // would follow a change made there. A year alone means noon on 15 June, and a QDateTime built
    // without a time zone is in local time.
    EXPECT_EQ(uk.value(Key::datePublished).toDateTime(), QDateTime(QDate(1987, 6, 15), QTime(12, 0)));
    EXPECT_EQ(uk.value(Key::datePublishedBitFlag).toInt(), 2);
    // Comparing with a QVariant also requires the key to be present: a missing one gives an
    // invalid variant, which does not equal false. Using toBool() would hide that difference.
    EXPECT_EQ(uk.value(Key::lockedFlag), QVariant(false));
    // Dates the book lacks are the moment it was read.
    EXPECT_LE(qAbs(uk.value(Key::dateAdded).toDateTime().secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_TRUE(uk.value(Key::dateModified).toDateTime().isValid());
    // Unlike the dates added and modified, the date obtained gets no default, so its flag has to
    // be absent as well.
    EXPECT_FALSE(uk.contains(Key::dateObtainedBitFlag));
    EXPECT_EQ(reading.read({{"VellLocaleKey", "US"}}).value(Key::locale), QVariant("US"));
}

TEST(OldBookReader, OwnershipAndReadStateFollowFromWhatTheBookSays)
{
    struct Case
    {
        const char *name;
        QVariantMap keys;
        bool owned;
        bool read;
    };
    // A book counts as owned when it has a location, a source, a price paid or a date obtained,
    // and as read when it has a date read. Text that is empty or only spaces does not count, as
    // "nothing" shows. A stored flag overrides these clues even when it is false, which the two
    // "wins" cases check.
    const Case cases[] = {
        {"nothing", {{"VellSourceKey", ""}, {"VellLocationKey", "  "}}, false, false},
        {"location", {{"VellLocationKey", "Attic"}}, true, false},
        {"source", {{"VellSourceKey", "Gift"}}, true, false},
        {"price paid", {{"VellPricePaidKey", 3}}, true, false},
        {"date obtained", {{"VellDateObtainedKey", moment(1999, 1, 1)}}, true, false},
        {"flag wins", {{"VellOwnedFlagKey", false}, {"VellLocationKey", "Attic"}}, false, false},
        {"date read", {{"VellDateReadKey", moment(1999, 1, 1)}}, false, true},
        {"read flag wins", {{"VellReadFlagKey", false}, {"VellDateReadKey", moment(1999, 1, 1)}}, false, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        BookReading reading;
        const QVariantMap book = reading.read(test.keys);
        EXPECT_EQ(book.value(Key::ownedFlag), QVariant(test.owned));
        EXPECT_EQ(book.value(Key::usedFlag), QVariant(test.read));
    }
}

TEST(OldBookReader, AuthorsKeepTheirTypesAndBlanksAreSkipped)
{
    BookReading reading;
    // Types belong to authors by position in the stored list, counted before blanks are dropped.
    // The blank second author uses up "Author", Cy at the third place meets a blank type, and Di
    // at the fourth is past the end of the types, so neither gets a role. Dropping blanks first
    // would wrongly make Cy the "Author".
    const QVariantMap book = reading.read({{"VellAuthorsKey", QStringList {"Ann", " ", "Cy", "Di"}},
        {"VellAuthorTypesKey", QStringList {"Editor", "Author", "  "}}});
    EXPECT_EQ(book.value(Key::authorRoleDicts).toList(),
        QVariantList({QVariantMap {{Key::name, "Ann"}, {Key::role, "Editor"}}, QVariantMap {{Key::name, "Cy"}},
            QVariantMap {{Key::name, "Di"}}}));
    EXPECT_EQ(book.value(Key::artists).toStringList(), QStringList({"Ann", "Cy", "Di"}));
    // An empty author list leaves the attribute out instead of storing an empty list.
    EXPECT_FALSE(reading.read({{"VellAuthorsKey", QStringList {}}}).contains(Key::authorRoleDicts));
}

TEST(OldBookReader, TheFirstCoverOfThePreferenceIsWrittenToItsOwnFile)
{
    struct Case
    {
        const char *name;
        QStringList coverKeys;
        const char *chosen;
        bool user;
    };
    // Neighbouring pairs are enough to fix the whole order: user, large, medium, small. Only the
    // user's own cover is expected to set the user image flag.
    const Case cases[] = {
        {"user over large", {"VellImageLargeKey", "VellImageUserKey"}, "VellImageUserKey", true},
        {"large over medium", {"VellImageMediumKey", "VellImageLargeKey"}, "VellImageLargeKey", false},
        {"medium over small", {"VellImageSmallKey", "VellImageMediumKey"}, "VellImageMediumKey", false},
        {"small alone", {"VellImageSmallKey"}, "VellImageSmallKey", false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Both addresses are present in every case, and the medium one is expected each time, so
        // the choice of address does not depend on which cover data was chosen.
        QVariantMap keys {{"VellImageMediumUrlKey", "http://covers.invalid/m.jpg"},
            {"VellImageSmallUrlKey", "http://covers.invalid/s.jpg"}};
        // Each cover's data is the name of its own key, so the bytes in the written file tell
        // which cover was picked.
        for (const QString &key : test.coverKeys)
            keys.insert(key, key.toUtf8());
        BookReading reading;
        const QVariantMap book = reading.read(keys);
        // Exactly one file, even where two covers were stored: the one passed over must not reach
        // the disk. A failure here ends the test, as the checks below need that file.
        ASSERT_EQ(reading.coverFiles().size(), 1);
        const QString path = book.value(VLOLDBook::imageDataPathKey).toString();
        // Both sides pass through QDir, so a difference in how the same path is spelled does not
        // count.
        EXPECT_EQ(QFileInfo(path).dir().path(), QDir(reading.covers.path()).path());
        EXPECT_FALSE(QFileInfo(path).fileName().contains(QLatin1Char('.')));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray(test.chosen));
        EXPECT_EQ(book.value(VLOLDBook::isUserImageKey), QVariant(test.user));
        EXPECT_EQ(book.value(Key::imageUrl), QVariant("http://covers.invalid/m.jpg"));
    }
}

TEST(OldBookReader, ValuesOfTheWrongKindAreLeftOutAndNumbersForTextBecomeText)
{
    BookReading reading;
    // A value of the wrong kind costs the book that attribute, not the whole read. Lists are taken
    // whole or not at all: the byte data among the subjects also discards "Planets", and a lone
    // string is not accepted as a list of keywords. Numbers are accepted where text is expected,
    // giving "441013597" and "2.5".
    const QVariantMap book = reading.read({
        {"VellTitleKey", QVariantMap {{"nested", "no"}}},
        {"VellIsbnKey", 441013597},
        {"VellEditionNumberKey", 2.5},
        {"VellKeywordsKey", "sand"},
        {"VellSubjectsKey", QVariantList {"Planets", QByteArray("x")}},
        {"VellDateAddedKey", QByteArray("2001-01-01")},
        {"VellDateReadKey", "yesterday"},
        {"VellPagesKey", "many"},
        {"VellReadFlagKey", "yes"},
        {"VellNotesKey", " \n\t"},
        {"VellImageUserKey", "not data"},
        {"VellLendingContextKey", QVariantMap {{"VLLendingName", 7}, {"VLLendingDateDue", "soon"}}},
    });
    EXPECT_FALSE(book.contains(Key::title));
    EXPECT_EQ(book.value(Key::isbn), QVariant("441013597"));
    EXPECT_EQ(book.value(Key::editionNumber), QVariant("2.5"));
    for (const QString &key : {Key::keywords, Key::locSubjects, Key::dateUsed, Key::dateUsedBitFlag, Key::pages,
             Key::notes, VLOLDBook::imageDataPathKey, VLOLDBook::dateDueKey})
        EXPECT_FALSE(book.contains(key)) << key.toStdString();
    // A number given as a name is the name's text; an absent or broken date added is the moment read.
    EXPECT_EQ(book.value(VLOLDBook::lentToNameKey), QVariant("7"));
    EXPECT_EQ(book.value(Key::dateAdded).typeId(), QMetaType::QDateTime);
    // Neither "yes" as a flag nor "yesterday" as a date is usable, so the read state falls back to
    // the default of a book that says nothing.
    EXPECT_EQ(book.value(Key::usedFlag), QVariant(false));
}

TEST(OldListReader, ListsAndSmartListsWithTheReadStateRenamed)
{
    KeyedArchiveWriter writer;
    // The first two rules use key names that the reader must change, readFlag to usedFlag and
    // dateRead to dateUsed. The title rule is the control: its key has to come through as it was.
    const QVariantList rules {
        QVariantMap {{"lhs", "Read"}, {"lhsKey", "readFlag"}, {"operator", "is"}, {"rhs", 1}},
        QVariantMap {{"lhs", "Date Read"}, {"lhsKey", "dateRead"}, {"operator", "after"}},
        QVariantMap {{"lhs", "Title"}, {"lhsKey", "title"}, {"operator", "contains"}},
    };
    const auto list = writer.list("Shelf", {"b2", "b1"});
    const auto smart = writer.smartList("Read", {"b1"}, rules, true);
    // The library holds no books although the lists name b1 and b2, so the lists must be read
    // without their oids being looked up.
    const auto root = writer.library({}, {}, {list, smart});
    QTemporaryDir covers;
    const std::optional<VLOLDLibrary> library = VLOLDLibrary::read(writer.archive(root), covers.path());
    ASSERT_TRUE(library);
    ASSERT_EQ(library->bookLists.size(), 2);
    // Comparing the whole map rules out extra keys, and "b2" before "b1" shows that the stored
    // order is kept rather than sorted.
    EXPECT_EQ(library->bookLists.at(0).toMap(),
        QVariantMap({{"type", "VLList"}, {"name", "Shelf"}, {"oids", QStringList {"b2", "b1"}}}));
    const QVariantMap smartList = library->bookLists.at(1).toMap();
    EXPECT_EQ(smartList.value("type"), QVariant("VLSmartList"));
    EXPECT_EQ(smartList.value("andOrFlag"), QVariant(true));
    QStringList lhsKeys;
    for (const QVariant &rule : smartList.value("qualifiers").toList())
        lhsKeys << rule.toMap().value("lhsKey").toString();
    EXPECT_EQ(lhsKeys, QStringList({"usedFlag", "dateUsed", "title"}));
    EXPECT_FALSE(smartList.contains("expirationDate"));
}

TEST(OldListReader, AnExpirationDateKeptAsSecondsIsADate)
{
    // 2001 has 365 days, so 365 * 24 * 3600 = 31,536,000 seconds counted from the start of 2001 in
    // UTC end exactly at this moment.
    const QDateTime expires(QDate(2002, 1, 1), QTime(0, 0), Qt::UTC);
    const struct
    {
        const char *name;
        QVariant stored;
        QVariant expected;
    } cases[] = {
        {"date", expires, expires},
        {"seconds since 2001", 365.0 * 24 * 3600, expires},
        {"text", "tomorrow", QVariant()},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        KeyedArchiveWriter writer;
        // Built with object() so that the expiration date can be stored as a date, a number or
        // text, just as the case gives it.
        const auto smart = writer.object("VLSmartList",
            {{"VellListNameKey", "Due"}, {"VellSmartListExpirationDateKey", test.stored},
                {"VellSmartListQualifiersKey", QVariantList {}}});
        QTemporaryDir covers;
        const std::optional<VLOLDLibrary> library
            = VLOLDLibrary::read(writer.archive(writer.library({}, {}, {smart})), covers.path());
        ASSERT_TRUE(library);
        // For the text case both sides convert to an invalid QDateTime, and two invalid ones
        // compare equal.
        EXPECT_EQ(library->bookLists.at(0).toMap().value("expirationDate").toDateTime(), test.expected.toDateTime());
    }
}

TEST(OldLibraryCount, CountsBooksAndListsWithoutDecodingOrWritingAnything)
{
    KeyedArchiveWriter writer;
    const auto book = writer.book({{"VellOidKey", "b1"}, {"VellImageUserKey", QByteArray("cover")},
        {"VellLendingContextKey", QVariantMap {{"VLLendingName", "Ann"}}}});
    const auto root = writer.library({book}, {"b1"}, {writer.list("L", {"b1"}), writer.smartList("S", {}, {})});
    const QByteArray archive = writer.archive(root);

    QTemporaryDir covers;
    const std::optional<VLOLDLibrary> counted = VLOLDLibrary::count(archive);
    ASSERT_TRUE(counted);
    // One book and two lists; the oids are not counted on top of the books.
    EXPECT_EQ(counted->itemCount(), 3);
    // Counting leaves a placeholder with the archived class name where a full read puts a map, so
    // code that takes a counted library must not expect book attributes in it.
    EXPECT_EQ(counted->bookDictionary.value("b1").value<VLKeyedArchivePlaceholder>().className, "VLBook");
    EXPECT_EQ(counted->bookLists.at(1).value<VLKeyedArchivePlaceholder>().className, "VLSmartList");
    EXPECT_TRUE(QDir(covers.path()).isEmpty());
    // Reading the same archive fully does write the cover.
    ASSERT_TRUE(VLOLDLibrary::read(archive, covers.path()));
    EXPECT_EQ(QDir(covers.path()).entryList(QDir::Files).size(), 1);
}

TEST(OldLibraryCount, BrokenArchivesHoldNothingAndLeaveNoFile)
{
    using Ref = KeyedArchiveWriter::Ref;
    // A library of a covered book "b1" and a book "b2" with one value given, read after "b1".
    const auto withSecondBook = [](KeyedArchiveWriter &writer, Ref covered, const QVariant &value) {
        // The first book is intact and has a cover, so when this one fails the cover may already
        // have been written. The check for an empty directory then shows that a failed read leaves
        // no such file behind.
        const Ref second = writer.book({{"VellOidKey", "b2"}, {"VellTitleKey", value}});
        return writer.archive(writer.library({covered, second}, {"b1", "b2"}, {}));
    };
    // Adds the root as a bare dictionary instead of through library(), so that its entries can be
    // missing or of the wrong type.
    const auto rootOf
        = [](KeyedArchiveWriter &writer, const QVariantMap &root) { return writer.archive(writer.add(root)); };
    const struct
    {
        const char *name;
        // Receives the writer that already holds the covered book, because the Ref means nothing
        // in another writer.
        std::function<QByteArray(KeyedArchiveWriter &, Ref covered)> make;
        // Counting decodes no book, so what is broken inside one shows only when it is read.
        bool seenWhenCounting;
    } cases[] = {
        {"not a property list", [](KeyedArchiveWriter &, Ref) { return QByteArray("bplist00 broken"); }, true},
        {"another archiver",
            [](KeyedArchiveWriter &writer, Ref covered) {
                // The content is a valid library; only the archiver's name differs, and that alone
                // must be enough to refuse it.
                return writer.archive(writer.library({covered}, {"b1"}, {}), Format::Binary, "NSArchiver");
            },
            true},
        {"a UID past the end",
            [&](KeyedArchiveWriter &writer, Ref covered) {
                // A UID is an index into the archive's object table, which holds far fewer entries
                // than this.
                return withSecondBook(writer, covered, QVariant::fromValue(VLPropertyListUid {99999}));
            },
            false},
        {"a cycle",
            [&](KeyedArchiveWriter &writer, Ref covered) {
                // The array has to be added first, since its position is not known before. Its
                // entry in the table is then rewritten to hold a reference to itself, which the
                // writer would not produce from an ordinary value.
                const Ref array = writer.add(QVariantList {"x"});
                QVariantMap cyclic = writer.objects().at(qsizetype(array.value)).toMap();
                cyclic.insert("NS.objects", QVariantList {QVariant::fromValue(array)});
                writer.objects()[qsizetype(array.value)] = cyclic;
                return withSecondBook(writer, covered, QVariant::fromValue(array));
            },
            false},
        {"an unknown class",
            [&](KeyedArchiveWriter &writer, Ref covered) {
                // An object of an unknown class makes the whole read fail, whereas a dictionary
                // given as a title merely loses the title.
                return withSecondBook(
                    writer, covered, QVariant::fromValue(writer.object("NSURL", {{"NS.relative", "file:///etc"}})));
            },
            false},
        {"an unknown class among the lists",
            [](KeyedArchiveWriter &writer, Ref covered) {
                // Found by counting too, because a list's class is looked at even when its content
                // is not decoded; compare the unknown class inside a book above.
                return writer.archive(writer.library({covered}, {"b1"}, {writer.object("VLFolder", {})}));
            },
            true},
        {"deep nesting",
            [](KeyedArchiveWriter &writer, Ref covered) {
                QVariant nested = QStringList {"deep"};
                // Wraps the innermost list in 200 more, so the reader has to give up at some
                // smaller depth. The nesting sits in bookLists, where counting must meet it as
                // well.
                for (int depth = 0; depth < 200; ++depth)
                    nested = QVariantList {nested};
                return writer.archive(writer.add(QVariantMap {{"bookOids", QStringList {"b1"}},
                    {"bookDictionary", QVariantMap {{"b1", QVariant::fromValue(covered)}}}, {"bookLists", nested}}));
            },
            true},
        {"a root of the wrong type", [](KeyedArchiveWriter &writer, Ref) { return writer.archive(writer.add("root")); },
            true},
        {"a book as the root", [](KeyedArchiveWriter &writer, Ref covered) { return writer.archive(covered); }, true},
        {"a list as the root",
            [](KeyedArchiveWriter &writer, Ref) { return writer.archive(writer.list("Shelf", {"b1"})); }, true},
        {"bookOids of the wrong type",
            [&](KeyedArchiveWriter &writer, Ref) {
                return rootOf(writer, {{"bookOids", "b1"}});
            },
            true},
        {"a number where an oid belongs",
            [&](KeyedArchiveWriter &writer, Ref covered) {
                // The number 2 is not turned into the text "2" here, although a number given for
                // an ISBN is: oids have to be stored as strings.
                return rootOf(writer,
                    {{"bookOids", QVariantList {"b1", 2}},
                        {"bookDictionary", QVariantMap {{"b1", QVariant::fromValue(covered)}}}});
            },
            true},
        {"bookDictionary of the wrong type",
            [&](KeyedArchiveWriter &writer, Ref) {
                return rootOf(writer, {{"bookDictionary", QStringList {"b1"}}});
            },
            true},
        {"bookLists of the wrong type",
            [&](KeyedArchiveWriter &writer, Ref covered) {
                // The missing bookOids is not what makes this fail, as an absent root key is
                // allowed; the dictionary in place of the array of lists is.
                return rootOf(writer,
                    {{"bookDictionary", QVariantMap {{"b1", QVariant::fromValue(covered)}}},
                        {"bookLists", QVariantMap {}}});
            },
            true},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        KeyedArchiveWriter writer;
        const Ref covered = writer.book({{"VellOidKey", "b1"}, {"VellImageUserKey", QByteArray("cover")}});
        const QByteArray archive = test.make(writer, covered);
        QTemporaryDir covers;
        // has_value() is expected to be the opposite of the flag: a fault inside a book still lets
        // the count succeed, while the full read below must fail in every case.
        EXPECT_EQ(VLOLDLibrary::count(archive).has_value(), !test.seenWhenCounting);
        EXPECT_FALSE(VLOLDLibrary::read(archive, covers.path()));
        EXPECT_TRUE(QDir(covers.path()).isEmpty());
    }
}

// The counterpart to the wrong types above: a root key that is absent counts as empty, while one
// that is present with the wrong type makes the archive unreadable.
TEST(OldLibraryCount, ALibraryLackingARootKeyIsEmptyThere)
{
    KeyedArchiveWriter writer;
    const std::optional<VLOLDLibrary> library = VLOLDLibrary::count(writer.archive(writer.add(QVariantMap {})));
    ASSERT_TRUE(library);
    EXPECT_EQ(library->itemCount(), 0);
}

} // namespace
