/*
 * Runs VLRichTextReader::plainText over a table of small RTF documents and compares the text it
 * returns, or its refusal, with what the table states. A multi-byte code page has a test of its
 * own, since the converter for it may be absent. The last test reads some of the same table
 * entries with unrtf as well, picking them by name, so the two readers check each other.
 */
#include <QStringDecoder>
#include <gtest/gtest.h>

#include "UnrtfText.h"
#include "platform/VLRichTextReader.h"

namespace {

// A text of nullopt means the input must be refused as not being RTF, which is a different answer
// from an empty text.
struct Case
{
    const char *name;
    QByteArray rtf;
    std::optional<QString> text;
};

// Opens and closes the same number of groups, so the document around them stays balanced: a depth
// of 2 around "x" gives "{{x}}".
QByteArray nested(int depth, const QByteArray &inner)
{
    return QByteArray(depth, '{') + inner + QByteArray(depth, '}');
}

const Case cases[] = {
    {"plain paragraphs", "{\\rtf1\\ansi First paragraph.\\par\nSecond\\par Third\\line fourth}",
        QStringLiteral("First paragraph.\nSecond\nThird\nfourth")},
    {"tabs", "{\\rtf1 a\\tab b\tc}", QStringLiteral("a\tb\tc")},
    {"escaped braces and backslash", "{\\rtf1 a\\{b\\}c\\\\d}", QStringLiteral("a{b}c\\d")},
    {"hex bytes under cp1252", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80 \\'93q\\'94}", QStringLiteral("café € “q”")},
    {"hex bytes with no code page named", "{\\rtf1 na\\'efve}", QStringLiteral("naïve")},
    {"an unknown code page is read as cp1252", "{\\rtf1\\ansicpg4242 \\'e9}", QStringLiteral("é")},
    {"\\u with one fallback character", "{\\rtf1\\uc1 \\u8364?5}", QStringLiteral("€5")},
    {"\\u with a hex fallback", "{\\rtf1\\uc1 caf\\u233\\'65 !}", QStringLiteral("café !")},
    {"\\uc2 skips two", "{\\rtf1\\uc2\\u233ab c}", QStringLiteral("é c")},
    {"\\uc0 skips none", "{\\rtf1\\uc0\\u233 x}", QStringLiteral("éx")},
    {"\\uc holds in its group only", "{\\rtf1\\uc1{\\uc2\\u233xx}\\u233y}", QStringLiteral("éé")},
    {"a negative \\u and a surrogate pair", "{\\rtf1 \\u-3?\\u-10179?\\u-8704?}", QStringLiteral("\ufffd\U0001F600")},
    {"a fallback cut short by the group's end", "{\\rtf1\\uc3{\\u233x}y}", QStringLiteral("éy")},
    {"skipped destinations",
        "{\\rtf1{\\fonttbl{\\f0\\fswiss Helvetica;}}{\\colortbl;\\red0\\green0\\blue0;}"
        "{\\stylesheet{\\s0 Normal;}}{\\info{\\title Title}{\\author Someone}}{\\*\\generator Writer 1;}"
        "{\\*\\unknowndestination hidden}{\\pict\\pngblip 89504e47}Body}",
        QStringLiteral("Body")},
    {"binary data of a picture", "{\\rtf1 A{\\pict\\bin4 {}}}}B}", QStringLiteral("AB")},
    {"nested groups", "{\\rtf1 a{b{\\i c}d}{{{e}}}f}", QStringLiteral("abcdef")},
    {"control words with parameters", "{\\rtf1\\f0\\fs24\\li-360 x\\b0y}", QStringLiteral("xy")},
    {"control symbols", "{\\rtf1 a\\~b\\-c\\_d}", QStringLiteral("a\u00a0bc\u2011d")},
    {"a missing closing brace keeps what was read", "{\\rtf1 open{group", QStringLiteral("opengroup")},
    {"text after the closing brace is no part of it", "{\\rtf1 done}} after", QStringLiteral("done")},
    {"white space before the document", "\n  {\\rtf1 x}", QStringLiteral("x")},
    {"groups beyond the depth limit lose their text",
        "{\\rtf1 " + nested(VLRichTextReader::maximumDepth + 10, "deep") + "shallow}", QStringLiteral("shallow")},
    {"groups within the depth limit keep their text",
        "{\\rtf1 " + nested(VLRichTextReader::maximumDepth - 1, "deep") + "}", QStringLiteral("deep")},
    {"an empty text is not RTF", "", std::nullopt},
    {"plain text is not RTF", "Just a description.", std::nullopt},
    {"a cut header is not RTF", "{\\rt", std::nullopt},
    {"HTML is not RTF", "<p>{\\rtf1 x}</p>", std::nullopt},
};

TEST(RichTextReader, ReadsTheTextOfEachCase)
{
    for (const Case &entry : cases) {
        EXPECT_EQ(VLRichTextReader::plainText(entry.rtf).value_or("(none)").toStdString(),
            entry.text.value_or("(none)").toStdString())
            << entry.name;
    }
}

TEST(RichTextReader, DecodesHexBytesInAMultiByteCodePage)
{
    if (!QStringDecoder("Shift_JIS").isValid())
        GTEST_SKIP() << "the text converters of this Qt know no Shift_JIS";
    // Each character takes two escapes, 93 FA for the first and 96 7B for the second, so bytes
    // must be gathered before decoding. The 7B is also the code of an opening brace, but here it
    // is only half a character.
    EXPECT_EQ(VLRichTextReader::plainText("{\\rtf1\\ansi\\ansicpg932 \\'93\\'fa\\'96\\'7b}"), QStringLiteral("日本"));
}

TEST(RichTextReader, ReadsWhatAnIndependentReaderReads)
{
    if (!UnrtfText::plainText("{\\rtf1 x}"))
        GTEST_SKIP() << "unrtf is not installed (scripts/install-deps installs it)";
    // unrtf reads a tab as spaces and drops the character after a "?" fallback, so those cases are
    // left out.
    const char *const compared[] = {"plain paragraphs", "escaped braces and backslash", "hex bytes under cp1252",
        "\\u with a hex fallback", "skipped destinations", "nested groups"};
    for (const Case &entry : cases) {
        // Entries are matched by name: renaming one in the table without renaming it here drops it
        // from the comparison, and no test fails.
        if (std::none_of(std::begin(compared), std::end(compared),
                [&entry](const char *name) { return qstrcmp(name, entry.name) == 0; }))
            continue;
        const std::optional<QString> ours = VLRichTextReader::plainText(entry.rtf);
        // Stops before the optional is dereferenced below.
        ASSERT_TRUE(ours.has_value()) << entry.name;
        EXPECT_EQ(ours->trimmed().toStdString(), UnrtfText::plainText(entry.rtf).value_or("(none)").toStdString())
            << entry.name;
    }
}

} // namespace
