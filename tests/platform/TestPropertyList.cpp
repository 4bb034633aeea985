/*
 * Tests VLPropertyList in both directions: values go out through toData or writeToFile as XML or
 * binary and come back through fromData or fromFile, where failure shows as an empty byte array,
 * false or an invalid QVariant. Tests on PropertyListFormats run once for each format, while the
 * plain tests mostly cover what is particular to one. Binary input with cycles, heavy sharing or
 * deep nesting is assembled byte by byte by small helpers. Later tests compare XML output exactly,
 * since texts can reach it through toData, writeToFile or xmlOfTexts and the results must agree.
 */
#include <QDateTime>
#include <QFile>
#include <QPoint>
#include <QTemporaryDir>
#include <QTimeZone>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

#include "platform/VLPropertyList.h"

// Names the format in test output instead of its bytes.
void PrintTo(VLPropertyList::Format format, std::ostream *stream)
{
    *stream << (format == VLPropertyList::Format::Xml ? "Xml" : "Binary");
}

namespace {

using Format = VLPropertyList::Format;

// A failed write gives an empty byte array, which reads as an invalid QVariant, so a value that
// cannot be written fails the caller's comparison.
QVariant roundTrip(const QVariant &value, Format format)
{
    return VLPropertyList::fromData(VLPropertyList::toData(value, format));
}

// Includes values that are easy to lose: 3.0 must not return as an integer, the byte array starts
// with a NUL and so needs its explicit length of 4, and 1850 lies before the 2001 epoch of binary
// dates, which makes its stored seconds negative.
QVariantMap richDictionary()
{
    QVariantMap inner{{QStringLiteral("flag"), false}, {QStringLiteral("count"), qlonglong(-42)}};
    return {
        {QStringLiteral("text"), QStringLiteral("Ære, Straße, 東京 and 🎵")},
        {QStringLiteral("integer"), qlonglong(1234567890123)},
        {QStringLiteral("real"), 2.5},
        {QStringLiteral("wholeReal"), 3.0},
        {QStringLiteral("yes"), true},
        {QStringLiteral("data"), QByteArray("\x00\x01\xfe\xff", 4)},
        {QStringLiteral("date"), QDateTime(QDate(2021, 4, 30), QTime(12, 0, 7), Qt::UTC)},
        {QStringLiteral("oldDate"), QDateTime(QDate(1850, 6, 15), QTime(12, 0), Qt::UTC)},
        {QStringLiteral("array"), QVariantList{qlonglong(1), QStringLiteral("two"), QVariantList{3.5}, inner}},
        {QStringLiteral("dictionary"), inner},
        {QStringLiteral("emptyArray"), QVariantList()},
        {QStringLiteral("emptyText"), QString(QLatin1String(""))},
    };
}

class PropertyListFormats : public ::testing::TestWithParam<Format>
{
};

TEST_P(PropertyListFormats, RoundTripKeepsEveryValueAndItsType)
{
    const QVariantMap original = richDictionary();
    const QVariantMap copy = roundTrip(original, GetParam()).toMap();
    // Keys are compared first because the loop walks the original, where an extra key in the copy
    // would go unseen.
    ASSERT_EQ(copy.keys(), original.keys());
    for (auto it = original.constBegin(); it != original.constEnd(); ++it)
        EXPECT_EQ(copy.value(it.key()), it.value()) << it.key().toStdString();

    // QVariant compares numbers of different types by value, so 3.0 returned as the integer 3
    // would pass the loop above; the type ids catch it.
    EXPECT_EQ(copy.value(QStringLiteral("integer")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(copy.value(QStringLiteral("wholeReal")).typeId(), QMetaType::Double);
    EXPECT_EQ(copy.value(QStringLiteral("yes")).typeId(), QMetaType::Bool);
    EXPECT_EQ(copy.value(QStringLiteral("data")).typeId(), QMetaType::QByteArray);
}

TEST_P(PropertyListFormats, TopLevelArrayAndScalar)
{
    // The top object may be an array or a single text as well as a dictionary.
    const QVariantList list{QStringLiteral("a"), qlonglong(0), 0.0, false};
    EXPECT_EQ(roundTrip(list, GetParam()), QVariant(list));
    EXPECT_EQ(roundTrip(QStringLiteral("alone"), GetParam()), QVariant(QStringLiteral("alone")));
}

TEST_P(PropertyListFormats, RepeatedValuesOutnumberingTheObjects)
{
    // Binary writers store equal texts once; the array still has every element.
    const QVariantList list{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"),
                            QStringLiteral("c"), QStringLiteral("c")};
    // Six elements need four stored objects here, the array and the texts a, b and c, so a reader
    // must not take a count above the number of objects as damage.
    EXPECT_EQ(roundTrip(list, GetParam()), QVariant(list));
    // The same holds for a dictionary: three keys and three values are six references to four
    // objects.
    const QVariantMap repeated{{QStringLiteral("a"), QStringLiteral("a")}, {QStringLiteral("b"), QStringLiteral("a")},
                               {QStringLiteral("c"), QStringLiteral("a")}};
    EXPECT_EQ(roundTrip(repeated, GetParam()), QVariant(repeated));
}

TEST_P(PropertyListFormats, ValuesWithoutPropertyListFormGiveNothing)
{
    EXPECT_TRUE(VLPropertyList::toData(QVariant(), GetParam()).isEmpty());
    // One value without a property list form, the QPoint, empties the whole result; the dictionary
    // is not written without that entry.
    const QVariantMap withPoint{{QStringLiteral("p"), QPoint(1, 2)}};
    EXPECT_TRUE(VLPropertyList::toData(withPoint, GetParam()).isEmpty());
    // The check has to look inside containers, since the list is refused for its one invalid
    // element.
    EXPECT_FALSE(VLPropertyList::isPropertyListValue(QVariantList{QVariant()}));
}

TEST_P(PropertyListFormats, TruncatedInputGivesNothing)
{
    const QByteArray whole = VLPropertyList::toData(richDictionary(), GetParam());
    ASSERT_FALSE(whole.isEmpty());
    // The lengths 0, 7, 14 and so on stay below the full size. A binary list ends with its
    // trailer, so each cut there takes away bytes that locate the offset table.
    for (qsizetype length = 0; length < whole.size(); length += 7)
        EXPECT_FALSE(VLPropertyList::fromData(whole.left(length)).isValid()) << "length " << length;
}

// The returned text becomes the end of each test's name, so it must differ between parameters and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothFormats, PropertyListFormats, ::testing::Values(Format::Xml, Format::Binary),
                         [](const ::testing::TestParamInfo<Format> &info) {
                             return info.param == Format::Xml ? "Xml" : "Binary";
                         });

TEST(PropertyList, XmlLeavesOutCharactersXmlCannotHold)
{
    // XML 1.0 does not allow U+000B even as a character reference, so the writer has to drop it;
    // binary stores the text as it is.
    const QVariantMap value{{QStringLiteral("text"), QStringLiteral("vertical\x0Btab")}};
    EXPECT_EQ(roundTrip(value, Format::Xml),
        QVariant(QVariantMap {{QStringLiteral("text"), QStringLiteral("verticaltab")}}));
    EXPECT_EQ(roundTrip(value, Format::Binary), QVariant(value));
    // The musical note is a surrogate pair, two UTF-16 units, so a filter that judged units singly
    // would drop it. Tab and line feed are control characters that XML does allow.
    const QVariantList pairs{QStringLiteral("🎵 kept"), QStringLiteral("tab\tand\nline")};
    EXPECT_EQ(roundTrip(pairs, Format::Xml), QVariant(pairs));
}

TEST(PropertyList, BinaryDatesKeepMilliseconds)
{
    // Binary dates are seconds held in a double, and 250 ms is 0.25, which a double stores
    // exactly. XML dates have whole seconds, so the binary form alone is checked.
    const QDateTime date(QDate(2021, 4, 30), QTime(12, 0, 0, 250), Qt::UTC);
    EXPECT_EQ(roundTrip(date, Format::Binary), QVariant(date));
}

// A binary list whose only object is an array holding itself, followed by the trailer.
QByteArray selfContainingArray()
{
    QByteArray data("bplist00");
    data.append(char(0xA1)).append(char(0x00)); // object 0 at offset 8: array of one, referring to 0
    data.append(char(0x08));                    // offset table at 10
    data.append(QByteArray(6, '\0'));
    data.append(char(0)).append(char(1)).append(char(1)); // sort version, offset size, reference size
    data.append(QByteArray(7, '\0')).append(char(1));     // one object
    data.append(QByteArray(8, '\0'));                     // top object 0
    data.append(QByteArray(7, '\0')).append(char(10));    // table offset
    return data;
}

QByteArray bigEndian(quint64 value, int width)
{
    // The highest byte comes first: bigEndian(258, 4) shifts by 24, 16, 8 and 0 and gives 00 00 01
    // 02. A value too wide for the width loses its upper bytes, and a width above 8 would shift by
    // 64 or more, which C++ leaves undefined.
    QByteArray bytes;
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
    return bytes;
}

// An array of `count` references to one text of `length` letters: small on disk, huge if every
// reference were read as a copy of its own.
QByteArray arraySharingOneText(quint32 count, quint32 length)
{
    QByteArray data("bplist00");
    const quint64 arrayOffset = data.size();
    // 0xAF is an array whose count follows as an integer, and 0x12 marks that integer as four
    // bytes long. Each reference is one byte with the value 1, the number of the text object.
    data.append(char(0xAF)).append(char(0x12)).append(bigEndian(count, 4)).append(QByteArray(count, char(1)));
    const quint64 textOffset = data.size();
    data.append(char(0x5F)).append(char(0x12)).append(bigEndian(length, 4)).append(QByteArray(length, 'a'));
    const quint64 tableOffset = data.size();
    // With both arguments 100000 the text starts at 8 + 6 + 100000 = 100014, too far for a
    // two-byte offset, hence four bytes per entry.
    data.append(bigEndian(arrayOffset, 4)).append(bigEndian(textOffset, 4));
    data.append(QByteArray(6, '\0')).append(char(0)).append(char(4)).append(char(1));
    data.append(bigEndian(2, 8)).append(bigEndian(0, 8)).append(bigEndian(tableOffset, 8));
    return data;
}

TEST(PropertyList, SharedObjectsAreReadOnce)
{
    // Read as copies, this 200 kB file would need 10 GB.
    const QVariantList list = VLPropertyList::fromData(arraySharingOneText(100000, 100000)).toList();
    // QString shares its buffer between copies, so the elements can all refer to one text if the
    // reader reuses the object it has read. The size is asserted first because last() needs a list
    // that is not empty.
    ASSERT_EQ(list.size(), 100000);
    EXPECT_EQ(list.last().toString().size(), 100000);
}

TEST(PropertyList, CyclesGiveNothing)
{
    // The array's one element is the array itself, so a reader that did not note which objects it
    // is still reading would recurse without end.
    EXPECT_FALSE(VLPropertyList::fromData(selfContainingArray()).isValid());
}

TEST(PropertyList, XmlKeyedArchiveReferencesReadAsUids)
{
    // XML has no element for a UID and spells it as a dictionary with the single key CF$UID and an
    // integer. The reader must turn that into a VLPropertyListUid instead of leaving a dictionary.
    const QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><dict><key>CF$UID</key>"
                           "<integer>3</integer></dict></array></plist>";
    const QVariantList list = VLPropertyList::fromData(xml).toList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].value<VLPropertyListUid>().value, 3u);
}

TEST(PropertyList, BinaryOutputIsBinary)
{
    EXPECT_TRUE(VLPropertyList::toData(QVariantMap(), Format::Binary).startsWith("bplist00"));
    EXPECT_TRUE(VLPropertyList::toData(QVariantMap(), Format::Xml).contains("<plist"));
}

TEST(PropertyList, XmlDatesAreWrittenInUtc)
{
    const QDateTime date(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
    EXPECT_TRUE(VLPropertyList::toData(date, Format::Xml).contains("<date>2020-01-02T03:04:05Z</date>"));
}

TEST(PropertyList, MalformedInputGivesNothing)
{
    // The cases break different rules: missing or crossed end tags, a number that is not one, an
    // element inside a text, two top values, a dictionary value without its key, bad base64, and
    // binary data without its header or too short for the 32-byte trailer.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("not a property list"),
        QByteArray("<plist><dict><key>a</key></plist>"),
        QByteArray("<plist><integer>12</plist>"),
        QByteArray("<plist><integer>twelve</integer></plist>"),
        QByteArray("<plist><string>a<b/></string></plist>"),
        QByteArray("<plist><string>a</string><string>b</string></plist>"),
        QByteArray("<plist><dict><string>a</string><true/></dict></plist>"),
        QByteArray("<plist><data>@@@</data></plist>"),
        QByteArray("<plist><string>whole</string>"),
        QByteArray("bplist00"),
        QByteArray("bplist00\xff\xff\xff\xff\xff\xff\xff\xff", 16),
        QByteArray(64, '\0'),
    };
    for (const QByteArray &data : cases)
        EXPECT_FALSE(VLPropertyList::fromData(data).isValid()) << data.toStdString();
}

TEST(PropertyList, CorruptedBinaryNeverCrashes)
{
    const QByteArray whole = VLPropertyList::toData(richDictionary(), Format::Binary);
    // Starting at 8 keeps the header, so the data is still taken for a binary list and the change
    // reaches objects, offset table and trailer in turn. XOR with a nonzero mask is certain to
    // change the byte. A changed letter in a text can still give a valid list, so the answer is
    // not checked.
    for (qsizetype index = 8; index < whole.size(); ++index) {
        QByteArray corrupted = whole;
        corrupted[index] = char(corrupted[index] ^ 0x5a);
        VLPropertyList::fromData(corrupted); // any answer but a crash
    }
    SUCCEED();
}

TEST(PropertyList, WriteToFileReplacesWholeOrNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("layouts.plist"));
    // The good write comes first so that the refused one has a file it could damage; the read
    // afterwards must still find the first list.
    ASSERT_TRUE(VLPropertyList::writeToFile(path, QVariantList{qlonglong(1)}, Format::Binary));
    EXPECT_FALSE(VLPropertyList::writeToFile(path, QVariant(), Format::Binary));
    EXPECT_EQ(VLPropertyList::fromFile(path), QVariant(QVariantList{qlonglong(1)}));
    // An int can be written, so this failure comes from the folder, which is not created on the
    // way.
    EXPECT_FALSE(VLPropertyList::writeToFile(folder.filePath(QStringLiteral("missing/x.plist")), 1, Format::Xml));
}

TEST(PropertyList, WriteToFileWritesTheBytesOfToData)
{
    QTemporaryDir folder;
    // 30,000 texts of 36 characters make more than a million, so a writer working in pieces would
    // show a lost or repeated one. Index 42 becomes 00000042-1111-4222-8333-444455556666.
    QStringList oids;
    for (int index = 0; index < 30000; ++index)
        oids << QStringLiteral("%1-1111-4222-8333-444455556666").arg(index, 8, 10, QLatin1Char('0'));
    const struct
    {
        const char *what;
        QVariant value;
    } cases[] = {
        {"a large tree of texts", QVariantMap {{QStringLiteral("oids"), QVariantMap {{QStringLiteral("all"), oids}}}}},
        {"a dictionary with a number", richDictionary()},
        {"an empty dictionary", QVariantMap()},
    };
    for (const auto &entry : cases) {
        // Each round writes to the same path and the large file comes first, so bytes left over
        // from a longer predecessor would show in the comparison.
        const QString path = folder.filePath(QStringLiteral("list.plist"));
        ASSERT_TRUE(VLPropertyList::writeToFile(path, entry.value, Format::Xml)) << entry.what;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << entry.what;
        EXPECT_EQ(file.readAll(), VLPropertyList::toData(entry.value, Format::Xml)) << entry.what;
    }
    // A tree of texts is no more written into a missing folder than any other value.
    EXPECT_FALSE(VLPropertyList::writeToFile(
        folder.filePath(QStringLiteral("missing/x.plist")), QStringList {QStringLiteral("a")}, Format::Xml));
}

TEST(PropertyList, UidsStayApartFromIntegers)
{
    // Both elements hold the number 7, so a writer that merged objects by number alone, or a
    // reader that made integers of UIDs, would fail here.
    const QVariantList list{QVariant::fromValue(VLPropertyListUid{7}), qlonglong(7)};
    const QVariantList copy = roundTrip(list, Format::Binary).toList();
    ASSERT_EQ(copy.size(), 2);
    EXPECT_EQ(copy[0].metaType(), QMetaType::fromType<VLPropertyListUid>());
    EXPECT_EQ(copy[0].value<VLPropertyListUid>().value, 7u);
    EXPECT_EQ(copy[1].typeId(), QMetaType::LongLong);
}

// A binary list of arrays only, with four-byte references: object k of `arrays` refers to the
// objects listed for it; the last object is the top one.
QByteArray binaryListOfArrays(const QList<QList<quint32>> &arrays)
{
    QByteArray data("bplist00");
    QList<quint64> offsets;
    // An array of n references takes 6 + 4n bytes. For {{}, {0}} the objects start at 8 and 14 and
    // the offset table at 24.
    for (const QList<quint32> &references : arrays) {
        offsets.append(data.size());
        data.append(char(0xAF)).append(char(0x12)).append(bigEndian(references.size(), 4));
        for (const quint32 reference : references)
            data.append(bigEndian(reference, 4));
    }
    const quint64 tableOffset = data.size();
    for (const quint64 offset : offsets)
        data.append(bigEndian(offset, 4));
    data.append(QByteArray(6, '\0')).append(char(4)).append(char(4));
    // This needs at least one array: with none, the top object would be -1, which turns into a
    // huge unsigned number.
    data.append(bigEndian(arrays.size(), 8)).append(bigEndian(arrays.size() - 1, 8)).append(bigEndian(tableOffset, 8));
    return data;
}

// Arrays nested `levels` deep through shared objects: object k holds object k - 1, and the top
// array names them in that order, so no path through the file is more than two steps deeper than
// an object already read, however deep the value is.
QByteArray nestedThroughSharing(quint32 levels)
{
    QList<QList<quint32>> arrays {{}};
    QList<quint32> top;
    // For 4 levels the objects are 0: {}, 1: {0}, 2: {1}, 3: {2} and the top one 4: {1, 2, 3}.
    // Read in that order, each element after the first finds its inner array already read, yet the
    // value ends up five lists deep.
    for (quint32 level = 1; level < levels; ++level) {
        arrays.append(QList<quint32> {level - 1});
        top.append(level);
    }
    arrays.append(top);
    return binaryListOfArrays(arrays);
}

// Counts the lists on the deepest path: 0 for a value that is not a list, 1 for an empty list,
// otherwise one more than the deepest element. It recurses once per level, so call it on values of
// bounded depth.
int nesting(const QVariant &value)
{
    int deepest = 0;
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &element : value.toList())
            deepest = std::max(deepest, nesting(element));
        return deepest + 1;
    }
    return 0;
}

TEST(PropertyList, NestingIsBoundedThroughSharedObjects)
{
    const QVariant shallow = VLPropertyList::fromData(nestedThroughSharing(400));
    ASSERT_TRUE(shallow.isValid());
    // Object 0 is one list deep and object 399 is 400 deep, so the top array makes 401. The next
    // case would be 601 deep and is refused, so the bound lies between them. It has to count the
    // depth of values already read, not just the reader's own recursion.
    EXPECT_EQ(nesting(shallow), 401);
    EXPECT_FALSE(VLPropertyList::fromData(nestedThroughSharing(600)).isValid());
    // Read whole, this one would overflow the stack when its value is destroyed.
    EXPECT_FALSE(VLPropertyList::fromData(nestedThroughSharing(200000)).isValid());
}

TEST(PropertyList, XmlDatesHaveFourDigitYears)
{
    // Years below 1000 are padded with zeros in XML, so 800 becomes 0800. Year 1 is the earliest
    // that can be written.
    const QDateTime early(QDate(800, 1, 1), QTime(12, 30), Qt::UTC);
    const QByteArray xml = VLPropertyList::toData(QVariantList {early}, Format::Xml);
    EXPECT_TRUE(xml.contains("<date>0800-01-01T12:30:00Z</date>")) << xml.toStdString();
    EXPECT_EQ(VLPropertyList::fromData(xml), QVariant(QVariantList {early}));
    EXPECT_EQ(roundTrip(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC), Format::Xml),
        QVariant(QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)));
    EXPECT_EQ(roundTrip(early, Format::Binary), QVariant(early));
}

TEST(PropertyList, XmlWrittenWithShortYearsStillReads)
{
    // Reading is more lenient than writing: the years 800 and 5 without leading zeros are taken as
    // they stand, not refused or moved to another century.
    const QByteArray xml = "<plist version=\"1.0\"><array><date>800-01-01T12:30:00Z</date>"
                           "<date>5-06-07T00:00:00Z</date></array></plist>";
    EXPECT_EQ(VLPropertyList::fromData(xml),
        QVariant(QVariantList {
            QDateTime(QDate(800, 1, 1), QTime(12, 30), Qt::UTC), QDateTime(QDate(5, 6, 7), QTime(0, 0), Qt::UTC)}));
}

TEST(PropertyList, YearsBeyondFourDigitsAreRefusedWhenWritten)
{
    // QDate has no year 0, so -1 and 10000 are the nearest years outside 1 to 9999. A binary date
    // is a plain number and could hold them, but both formats refuse, so whether a value can be
    // written does not depend on the format.
    for (const int year : {-1, -800, 10000, 12345}) {
        const QVariantMap settings {{QStringLiteral("date"), QDateTime(QDate(year, 1, 1), QTime(0, 0), Qt::UTC)}};
        for (const Format format : {Format::Xml, Format::Binary})
            EXPECT_TRUE(VLPropertyList::toData(settings, format).isEmpty()) << year;
    }
}

} // namespace

TEST(PropertyList, XmlDictionariesOfTextsAreWrittenAsLibplistWritesThem)
{
    // The bytes libplist gives for these entries: only &, < and > are escaped, in keys as in
    // values; tabs, line ends, quotes and other characters stay as they are.
    const QVariantMap texts {{QStringLiteral("b&<>\"'"), QStringLiteral("x\ty\n&<>\"' \u00e9\u00a0")},
        {QStringLiteral("a"), QString()}, {QStringLiteral("c"), QStringLiteral(" lead")}};
    const QByteArray expected
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
          "<plist version=\"1.0\">\n<dict>\n"
          "\t<key>a</key>\n\t<string></string>\n"
          "\t<key>b&amp;&lt;&gt;\"'</key>\n\t<string>x\ty\n&amp;&lt;&gt;\"' \xc3\xa9\xc2\xa0</string>\n"
          "\t<key>c</key>\n\t<string> lead</string>\n"
          "</dict>\n</plist>\n";
    const QByteArray written = VLPropertyList::toData(texts, VLPropertyList::Format::Xml);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(VLPropertyList::fromData(written), QVariant(texts));

    // A character XML cannot hold is left out, as the property list writes it everywhere.
    EXPECT_EQ(VLPropertyList::toData(
                  QVariantMap {{QStringLiteral("k"), QStringLiteral("a\x01")}}, VLPropertyList::Format::Xml),
        VLPropertyList::toData(QVariantMap {{QStringLiteral("k"), QStringLiteral("a")}}, VLPropertyList::Format::Xml));
}

TEST(PropertyList, ADictionaryOfTextsFromAHashIsWrittenAsTheSameMap)
{
    // A QHash has no fixed order, so xmlOfTexts has to put the keys in the order of a QMap, which
    // compares UTF-16 units: Z, a, b&<>"', été. Sorting by the rules of a language would move Z
    // behind a and break the match.
    const QHash<QString, QString> texts {{QStringLiteral("b&<>\"'"), QStringLiteral("x\ty\n&<> \u00e9")},
        {QStringLiteral("a"), QString()}, {QStringLiteral("\u00e9t\u00e9"), QStringLiteral("summer")},
        {QStringLiteral("Z"), QStringLiteral("last of the capitals")}};
    QVariantMap map;
    for (auto entry = texts.cbegin(); entry != texts.cend(); ++entry)
        map.insert(entry.key(), entry.value());
    EXPECT_EQ(VLPropertyList::xmlOfTexts(texts), VLPropertyList::toData(map, VLPropertyList::Format::Xml));
    EXPECT_EQ(VLPropertyList::xmlOfTexts({}), VLPropertyList::toData(QVariantMap(), VLPropertyList::Format::Xml));
    EXPECT_EQ(VLPropertyList::xmlOfTexts({{QStringLiteral("k"), QStringLiteral("a\x01")}}),
        VLPropertyList::xmlOfTexts({{QStringLiteral("k"), QStringLiteral("a")}}));
}

// One text of one item that XML cannot carry must not cost a whole file: every way of writing XML
// drops those characters and writes a carriage return so that it reads back as itself.
TEST(PropertyList, XmlLeavesOutWhatItCannotCarryAndKeepsCarriageReturns)
{
    const QString lone = QString(QChar(0xD800));
    // Mixes the kinds of character XML 1.0 forbids: control characters, the noncharacters U+FFFF
    // and U+FFFE, and half a surrogate pair, which the U+0008 after it does not complete. A and B
    // alone may remain.
    const QString bad = QStringLiteral("\u0001A\u001b\uffffB\ufffe") + lone + QStringLiteral("\u0008");
    const QString kept = QStringLiteral("AB");
    // An XML parser turns a raw carriage return, alone or before a line feed, into one line feed.
    // To come back unchanged it must be written as a character reference, which is why the output
    // below may not contain a raw one.
    const QString returned = QStringLiteral("line\rnext\r\nlast");
    // Beyond the dropped characters, what is read differs in type from what was written: a
    // QStringList returns as a QVariantList and the int 3 as a qlonglong.
    const struct
    {
        const char *what;
        QVariant written;
        QVariant read;
    } cases[] = {
        {"a tree of texts", QVariantMap {{bad, QVariantList {bad, returned}}},
            QVariantMap {{kept, QVariantList {kept, returned}}}},
        {"values of every kind", QVariantMap {{bad, bad}, {returned, returned}, {QStringLiteral("n"), 3}},
            QVariantMap {{kept, kept}, {returned, returned}, {QStringLiteral("n"), qlonglong(3)}}},
        {"a list of texts", QStringList {bad, returned}, QVariantList {kept, returned}},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.xml"));
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.what);
        // Memory and file output are both read back, since each has to drop the same characters.
        const QByteArray data = VLPropertyList::toData(entry.written, Format::Xml);
        ASSERT_FALSE(data.isEmpty());
        EXPECT_FALSE(data.contains('\r'));
        EXPECT_EQ(VLPropertyList::fromData(data), entry.read);
        ASSERT_TRUE(VLPropertyList::writeToFile(path, entry.written, Format::Xml));
        EXPECT_EQ(VLPropertyList::fromFile(path), entry.read);
    }
    // Here bad and returned each serve once as key and once as value, so both positions in
    // xmlOfTexts are covered.
    const QByteArray texts = VLPropertyList::xmlOfTexts({{bad, returned}, {returned, bad}});
    EXPECT_EQ(VLPropertyList::fromData(texts), QVariant(QVariantMap {{kept, returned}, {returned, kept}}));
}
