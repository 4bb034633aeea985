/*
 * Checks how MARC fields are held and that they stay valid on their own. Two readers, for Danish
 * display pages and for Norwegian text, each turn a page into an optional table; a look-up by key
 * then gives a list of fields, and a field is a sorted map from subfield codes to values. The
 * tests cover the order and repetition of codes, and what fields still hold once page and table
 * are gone.
 */
#include <QMap>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "fetch/catalogues/VLDanishMarcDisplay.h"
#include "fetch/catalogues/VLMarcFieldTable.h"
#include "fetch/catalogues/VLNorwegianMarcText.h"

using Field = VLMarcFieldTable::Field;

namespace {

QStringList keysOf(const Field &field)
{
    QStringList keys;
    for (auto subfield = field.cbegin(); subfield != field.cend(); ++subfield)
        keys.append(subfield.key());
    return keys;
}

QStringList valuesOf(const Field &field)
{
    QStringList values;
    for (auto subfield = field.cbegin(); subfield != field.cend(); ++subfield)
        values.append(subfield.value());
    return values;
}

QString danishPage(const QString &tag, const QString &value)
{
    // arg() with two strings fills both markers in one pass, so a %2 inside the tag would stay as
    // it is.
    return QStringLiteral(
        "<table><tr><td class=td1><p style=\"margin-left=10\">%1</td><td class=td3>%2</td></tr></table>")
        .arg(tag, value);
}

} // namespace

TEST(MarcField, MadeOfPairsInKeyOrderWithTheLaterOfOneKey)
{
    // b comes twice, so the field has three entries and b holds "3". _indicator1 comes first
    // because the underscore has a lower character code than the small letters.
    const Field field {{"b", "2"}, {"_indicator1", "1"}, {"a", "1"}, {"b", "3"}};
    EXPECT_EQ(field.size(), 3);
    EXPECT_EQ(keysOf(field), (QStringList {"_indicator1", "a", "b"}));
    EXPECT_EQ(valuesOf(field), (QStringList {"1", "1", "3"}));
    EXPECT_TRUE(field.contains("a"));
    EXPECT_FALSE(field.contains("c"));
    EXPECT_EQ(field.value("b"), "3");
    EXPECT_TRUE(field.value("c").isNull());
    EXPECT_EQ(field.value("c", "none"), "none");

    EXPECT_EQ(field, (Field {{"a", "1"}, {"b", "3"}, {"_indicator1", "1"}}));
    EXPECT_NE(field, (Field {{"a", "1"}, {"b", "2"}, {"_indicator1", "1"}}));
    EXPECT_NE(field, (Field {{"a", "1"}, {"b", "3"}}));
    EXPECT_TRUE(Field().isEmpty());
    EXPECT_TRUE(keysOf(Field()).isEmpty());
}

// The fields of a page point into its text: they must stay as read when the caller's text is
// changed or was never the caller's to keep (raw data over a buffer that is then reused), and
// when the table is gone.
TEST(MarcFieldTable, FieldsStayAsReadWhateverBecomesOfThePage)
{
    struct Case
    {
        const char *name;
        std::function<std::optional<VLMarcFieldTable>(const QString &)> read;
        QString page;
        QString key;
        QList<Field> expected;
    };
    // The Danish key 24500 is the tag with its indicators; the Norwegian one is the bare tag, and
    // *24510 puts its 1 and 0 into _indicator1 and _indicator2. A line break inside the Norwegian
    // value becomes a blank: Titel videre.
    const QList<Case> cases = {
        {"Danish", VLDanishMarcDisplay::read, danishPage("24500", "|a Titel |c under"), "24500",
            {{{"a", "Titel"}, {"c", "under"}}}},
        {"DanishWhole", VLDanishMarcDisplay::read, danishPage("FMT", " BK "), "FMT", {{{"indicator", "BK"}}}},
        {"Norwegian", VLNorwegianMarcText::read, "<pre>*24510$aTitel\nvidere$bdel\n*100  $aNavn</pre>", "245",
            {{{"a", "Titel videre"}, {"b", "del"}, {"_indicator1", "1"}, {"_indicator2", "0"}}}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        {
            QString page = test.page;
            // The copy shares its text with test.page. Detached first, it owns its buffer, and
            // fill() then overwrites the very characters that read() was given, if nothing else
            // still shares them.
            page.detach();
            QList<Field> fields = test.read(page)->fields(test.key);
            page.fill(u'x');
            EXPECT_EQ(fields, test.expected);
        }
        {
            std::u16string buffer(reinterpret_cast<const char16_t *>(test.page.constData()), size_t(test.page.size()));
            // fromRawData() neither copies nor owns the text, so Qt's sharing cannot keep the
            // characters alive once the buffer is overwritten below.
            std::optional<VLMarcFieldTable> table
                = test.read(QString::fromRawData(reinterpret_cast<const QChar *>(buffer.data()), test.page.size()));
            ASSERT_TRUE(table);
            const QList<Field> fields = table->fields(test.key);
            table.reset();
            buffer.assign(buffer.size(), u'x');
            buffer.shrink_to_fit();
            EXPECT_EQ(fields, test.expected);
        }
    }
}

// Subfields come in any order and repeat; each field keeps the last of a code, in code order,
// however many it has. Codes outside ASCII are codes like any other.
TEST(MarcFieldTable, ManySubfieldsOfOneFieldInCodeOrder)
{
    const QString codes = QStringLiteral("zyxwvutsrqponmlkjihgfedcbaøé");
    for (const int count : {3, 16, 17, 60}) {
        SCOPED_TRACE(count);
        QString value;
        // QMap sorts by key and insert() replaces an earlier value, so it models the result
        // expected: the last text of each code, in code order.
        QMap<QString, QString> expected;
        for (int piece = 0; piece < count; ++piece) {
            const QString code = codes.at(piece * 7 % codes.size());
            const QString text = QStringLiteral("tekst %1").arg(piece);
            value += QStringLiteral(" |%1 %2").arg(code, text);
            expected.insert(code, text);
        }
        const std::optional<VLMarcFieldTable> table = VLDanishMarcDisplay::read(danishPage("24500", value));
        ASSERT_TRUE(table);
        const QList<Field> fields = table->fields("24500");
        ASSERT_EQ(fields.size(), 1);
        EXPECT_EQ(keysOf(fields.first()), expected.keys());
        EXPECT_EQ(valuesOf(fields.first()), expected.values());
    }
}
