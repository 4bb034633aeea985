/*
 * Checks that BibTeX keys stay distinct and plain ASCII, so that no entry is lost to a reader that
 * skips repeated keys. A small parser reads the writer's text back as such a reader would and
 * collects the keys it had to skip. One test runs a whole library through writer and parser. The
 * other two take the steps singly: spelling a key in ASCII, and telling equal or empty keys apart.
 */
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>

#include "LibraryPackage.h"
#include "TestSupport.h"
#include "export/writers/VLBibtexWriter.h"
#include "model/VLBook.h"

namespace {

// A BibTeX file as classic bibtex reads it: "@type{key, field = {value}, ...}" entries, a key of
// the characters it takes, and a key it has seen before skipped with its entry. Nothing for text
// it cannot read.
struct Entry
{
    QString key;
    // Values are kept as written, inner braces included. A field name that occurs twice keeps its
    // last value.
    QMap<QString, QString> fields;
};

std::optional<QList<Entry>> parseBibtex(const QString &text, QStringList *repeatedKeys)
{
    // The key may match as empty here. Such an entry is still parsed to its end and then counted
    // among the skipped ones, rather than making the whole text unreadable.
    static const QRegularExpression head(QStringLiteral("@\\s*([A-Za-z]+)\\s*\\{\\s*([^,\\s{}\"#%'()=]*)\\s*"));
    // \G ties the match to the given offset. Without it the search could run past the closing
    // brace and take a field of a later entry.
    static const QRegularExpression fieldName(QStringLiteral("\\G\\s*,\\s*([A-Za-z]+)\\s*=\\s*\\{"));
    QList<Entry> entries;
    QSet<QString> seen;
    qsizetype at = 0;
    // Text between entries is passed over. An "@" inside a value starts no entry, because the
    // search resumes behind the closing brace of the entry just read.
    while ((at = text.indexOf(u'@', at)) >= 0) {
        const QRegularExpressionMatch start = head.match(text, at, QRegularExpression::NormalMatch,
            QRegularExpression::AnchorAtOffsetMatchOption);
        if (!start.hasMatch())
            return std::nullopt;
        Entry entry {start.captured(2), {}};
        at = start.capturedEnd();
        for (;;) {
            const QRegularExpressionMatch field = fieldName.match(text, at);
            if (!field.hasMatch())
                break;
            qsizetype end = field.capturedEnd();
            // Counts braces until the value's own one closes, leaving end just behind it. In
            // "{a{b}}" the value starts at 1, the depth goes 1, 2, 1, 0 and end stops at 6, so 6 -
            // 1 - 1 = 4 characters are taken: "a{b}". Text that runs out first is unreadable.
            for (int depth = 1; depth > 0; ++end) {
                if (end >= text.size())
                    return std::nullopt;
                depth += text.at(end) == u'{' ? 1 : text.at(end) == u'}' ? -1 : 0;
            }
            entry.fields.insert(field.captured(1), text.mid(field.capturedEnd(), end - 1 - field.capturedEnd()));
            at = end;
        }
        while (at < text.size() && text.at(at).isSpace())
            ++at;
        // Only the closing brace may follow the last field. A trailing comma is not accepted
        // either.
        if (at >= text.size() || text.at(at) != u'}')
            return std::nullopt;
        ++at;
        if (entry.key.isEmpty() || seen.contains(entry.key)) {
            repeatedKeys->append(entry.key);
            continue;
        }
        seen.insert(entry.key);
        entries.append(entry);
    }
    return entries;
}

} // namespace

// Two editions of one title by one author in one year, a third book of the same key, and books
// whose keys would be in other scripts or empty: every entry is read back, each by a key of ASCII
// letters and digits of its own.
TEST(BibtexKeys, EveryEntryOfALibraryWithRepeatedKeysIsReadBack)
{
    LibraryPackage package;
    QStringList oids;
    package.change([&](VLManagedObjectContext &context) {
        // The order matters: the first book of a key keeps it bare and later ones get the letters.
        const struct
        {
            const char *title;
            const char *author;
            const char *edition;
            int year;
        } books[] = {
            {"The Long Road", "Ada Brook", "1st edition", 1999},
            {"The Long Road", "Ada Brook", "2nd edition", 1999},
            {"The Long Road", "Ada Brook", "3rd edition", 1999},
            {"\u0412\u043e\u0439\u043d\u0430 \u0438 \u043c\u0438\u0440", "\u041b\u0435\u0432 \u0422\u043e\u043b\u0441\u0442\u043e\u0439", "", 1869},
            {"\u5922\u5341\u591c", "\u590f\u76ee\u6f31\u77f3", "", 1908},
            {"\u5922\u5341\u591c", "\u590f\u76ee\u6f31\u77f3", "", 1908},
        };
        for (const auto &book : books) {
            auto *item = context.insertNewObject<VLBook>("VLBook");
            item->setValue("title", QString::fromUtf8(book.title));
            item->setValue("authorRoleDicts", VLTest::authorsNamed({book.author}));
            item->setValue("editionNumber", QString::fromUtf8(book.edition));
            // Noon on the first of May is far enough from New Year that no time zone shift can
            // change the year in the key.
            item->setValue("datePublished", QDateTime(QDate(book.year, 5, 1), QTime(12, 0)));
            oids.append(item->oid());
        }
    });
    const std::unique_ptr<VLDocument> document = package.open();
    ASSERT_TRUE(document);
    const QString text = VLBibtexWriter::bibtexText(*document, oids);

    QStringList repeated;
    const std::optional<QList<Entry>> entries = parseBibtex(text, &repeated);
    ASSERT_TRUE(entries) << text.toStdString();
    EXPECT_TRUE(repeated.isEmpty()) << repeated.join(", ").toStdString() << "\n" << text.toStdString();
    // Together with the empty list of repeats this shows that no book was dropped, neither by the
    // writer nor by the reader.
    ASSERT_EQ(entries->size(), oids.size()) << text.toStdString();
    static const QRegularExpression asciiKey(QStringLiteral("^[A-Za-z0-9:]+$"));
    for (const Entry &entry : *entries)
        EXPECT_TRUE(asciiKey.match(entry.key).hasMatch()) << entry.key.toStdString();
    EXPECT_EQ(entries->at(0).key, "Brook:LongRoad1999");
    EXPECT_EQ(entries->at(1).key, "Brook:LongRoad1999a");
    EXPECT_EQ(entries->at(2).key, "Brook:LongRoad1999b");
    // Ties the letter to the book: the key ending in "a" must belong to the second edition and not
    // merely exist.
    EXPECT_EQ(entries->at(1).fields.value("edition"), "2nd edition");
}

TEST(BibtexKeys, KeysAreSpelledInASCIILettersAndDigits)
{
    const struct
    {
        const char *key;
        const char *ascii;
    } cases[] = {
        {"Brook:LongRoad1999", "Brook:LongRoad1999"},
        // The separator stays only between a name and a title.
        {"\u590f\u76ee\u6f31\u77f3:1908", "1908"},
        {"Dupr\u00e9:Caf\u00e9Cr`em1999", "Dupre:CafeCrem1999"},
        {"\u00c5sa\u00df\u00f8:\u0152uvre", "Asasso:Oeuvre"},
        {"\u0422\u043e\u043b\u0441\u0442\u043e\u0439:\u0412\u043e\u0439\u043d1869", "Tolstoi:Voin1869"},
        {"\u0429\u0443\u043a\u0438\u043d:\u0416\u0438\u0437\u043d\u044c", "Shchukin:Zhizn"},
        {"\u039f\u03bc\u03b7\u03c1\u03bf\u03c2:\u1f48\u03b4\u03cd\u03c3", "Omiros:Odys"},
        {"\u590f\u76ee:\u5922\u5341", ""},
        {"", ""},
    };
    for (const auto &test : cases)
        EXPECT_EQ(VLBibtexWriter::asciiKey(QString::fromUtf8(test.key)), QString::fromUtf8(test.ascii)) << test.key;
}

TEST(BibtexKeys, RepeatedKeysGetLettersAndKeysOfNothingTheYearAndANumber)
{
    // One object serves the whole test, since it remembers the keys it has given out and each
    // result depends on the calls before it.
    VLBibtexKeys keys;
    EXPECT_EQ(keys.uniqueKey("Brook1999a", "1999"), "Brook1999a");
    EXPECT_EQ(keys.uniqueKey("Brook1999", "1999"), "Brook1999");
    // "a" is taken by a key of its own.
    EXPECT_EQ(keys.uniqueKey("Brook1999", "1999"), "Brook1999b");
    // Nothing of this key survives in ASCII, so the year, an "n" and a number take its place. The
    // number runs on across years: the next empty key, without a year, gets "n2" and not "n1".
    EXPECT_EQ(keys.uniqueKey("\u590f\u76ee:\u5922", "1908"), "1908n1");
    EXPECT_EQ(keys.uniqueKey("", ""), "n2");
    // With "a" and "b" gone, these 24 rounds use up "c" to "z", so the next key has to go on with
    // two letters.
    for (int round = 0; round < 24; ++round)
        keys.uniqueKey("Brook1999", "1999");
    EXPECT_EQ(keys.uniqueKey("Brook1999", "1999"), "Brook1999aa");
}
