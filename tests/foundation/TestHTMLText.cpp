#include <QSet>
#include <gtest/gtest.h>

#include "foundation/StringCategory.h"
#include "foundation/VLHTMLFlattener.h"
#include "foundation/VLHTMLPlainText.h"
#include "platform/VLBundle.h"

using namespace VLCategory;

namespace {

struct Conversion
{
    const char *input;
    const char *expected;
};

void expectConversions(QString (*operation)(const QString &), std::initializer_list<Conversion> cases)
{
    for (const Conversion &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(operation(QString::fromUtf8(c.input)).toStdString(), c.expected);
    }
}

TEST(HTMLText, QuickFlattenDeletesTags)
{
    expectConversions(quickFlattenHTML,
        {
            {"a<b>c</b>d", "acd"},
            {"x > y", "x > y"},
            {"a < b", "a < b"},
            {"a>b<c", "a>b<c"},
            {"a<b<c>d", "ad"},
            {"<a href=\"x\">link</a> text", "link text"},
            {"&amp;", "&amp;"},
            {"", ""},
            {"   ", "   "},
        });
}

TEST(HTMLText, FlattenRendersHTML)
{
    expectConversions(flattenHTML,
        {
            {"", ""},
            {"&#xE9;", "\u00e9"},
            {"x&#x1F600;y&#x41;", "x\U0001F600yA"},
            {"caf&eacute; &amp; <b>bar</b>", "caf\u00e9 & bar"},
            {"\u00e9", "\u00e9"},
            // A hexadecimal reference that is no number reaches the renderer as it was written.
            {"a&#x;b &#xZZ;", "a&#x;b &#xZZ;"},
        });
    const QStringList lines = flattenHTML(QStringLiteral("<p>One</p><p>Two</p>")).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, QStringList({"One", "Two"}));
}

// Thousands of nested lists or unclosed divisions render in time and keep every word, in order.
TEST(HTMLText, FlattenKeepsTheTextOfDeeplyNestedElements)
{
    for (const QString &open : {QStringLiteral("<ul><li>"), QStringLiteral("<div>"), QStringLiteral("<b>")}) {
        SCOPED_TRACE(open.toStdString());
        QString html;
        for (int level = 0; level < 3000; ++level)
            html += open + QStringLiteral("w%1 ").arg(level);
        const QString plain = flattenHTML(html);
        qsizetype position = 0;
        for (int level = 0; level < 3000; ++level) {
            position = plain.indexOf(QStringLiteral("w%1").arg(level), position);
            ASSERT_GE(position, 0) << level;
        }
    }
    // Shallow nesting renders as before: each item on a line of its own.
    const QStringList lines = flattenHTML(QStringLiteral("<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>"))
                                  .split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, QStringList({"a", "b", "c"}));
}

// The text is laid out as a browser lays it out, without a document: blocks on lines of their own,
// white space collapsed except in "pre", hidden elements left out.
TEST(HTMLText, FlattenLaysOutBlocksAndWhiteSpace)
{
    expectConversions(flattenHTML,
        {
            {"<p>One</p><p>Two</p>", "One\nTwo"},
            {"<h1>Title</h1>text<div>more</div>", "Title\ntext\nmore"},
            {"<section>a</section><SECTION>b</SECTION>", "a\nb"},
            {"a<br>b<br/><br>c", "a\nb\n\nc"},
            {"  a \n\t b  ", "a b"},
            {"<b>bold</b> <i>and</i>\n<a href=\"x\">link</a>", "bold and link"},
            {"<table><tr><td>a</td><td>b</td></tr><tr><th>c</th></tr></table>", "a\nb\nc"},
            {"a&nbsp;&nbsp;b &#32; c", "a  b c"},
            {"<pre>\n a\n\n  b</pre>c", " a\n\n  b\nc"},
            {"x<script>if (a<b) y(\"</p>\");</script>z<style>p { }</style>", "xz"},
            {"<head><title>Page</title></head><body>Text</body>", "Text"},
            {"a<script>never closed", "a"},
            {"<!-- note -->a<![CDATA[b]]>c<?x y?>d<!DOCTYPE html>", "acd"},
            {"a < b > c", "a < b > c"},
            {"<img src=\"cover.jpg\">a", "a"},
            {"<p>unclosed<p>paragraphs", "unclosed\nparagraphs"},
        });
}

// A reference to what is no character of Unicode gives U+FFFD, as decodeHTML gives it.
TEST(HTMLText, FlattenReadsReferencesAsDecodeDoes)
{
    const Conversion cases[] = {
        {"a&#xD800;b", "a\uFFFDb"},
        {"&#xDFFF;", "\uFFFD"},
        {"&#55296;", "\uFFFD"},
        {"&#x110000;", "\uFFFD"},
        {"&#1114112;", "\uFFFD"},
        {"&#xFFFFFFFFFF;", "\uFFFD"},
        {"&#0;", "\uFFFD"},
        {"&#x0;", "\uFFFD"},
        {"&#x10FFFF;", "\U0010FFFF"},
        {"&#x1F600;&#128512;", "\U0001F600\U0001F600"},
        {"&#150;", "\u2013"},
        {"&lt;b&gt; &amp;amp;", "<b> &amp;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const QString input = QString::fromUtf8(c.input);
        EXPECT_EQ(flattenHTML(input).toStdString(), c.expected);
        EXPECT_EQ(flattenHTML(input), decodeHTML(input));
    }
}

// Shapes of page that took a document seconds to minutes keep every word, in order.
TEST(HTMLText, FlattenKeepsTheTextOfHostileShapes)
{
    const struct
    {
        const char *name;
        QString open;
        QString close;
    } cases[] = {
        {"paragraphs", QStringLiteral("<p>"), QString()},
        {"nested divisions", QStringLiteral("<div>"), QString()},
        {"nested tables", QStringLiteral("<table><tr><td>"), QString()},
        {"closed tables", QStringLiteral("<table><tr><td>"), QStringLiteral("</td></tr></table>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QString html;
        for (int word = 0; word < 20000; ++word)
            html += c.open + QStringLiteral("w%1").arg(word) + c.close;
        const QStringList lines = flattenHTML(html).split(u'\n');
        ASSERT_EQ(lines.size(), 20000);
        EXPECT_EQ(lines.constFirst(), QStringLiteral("w0"));
        EXPECT_EQ(lines.constLast(), QStringLiteral("w19999"));
    }
}

// Text cut to a length is the beginning of the whole text, found without reading on: the reader
// stops once the text is full, whatever follows.
TEST(HTMLText, PlainTextStopsWhereItIsFull)
{
    QString paragraphs;
    for (int word = 0; word < 2000; ++word)
        paragraphs += QStringLiteral("<p>w%1 &amp; <b>more</b>").arg(word);
    QString nested;
    for (int level = 0; level < 2000; ++level)
        nested += QStringLiteral("<div><table><tr><td>level %1").arg(level);
    const struct
    {
        const char *name;
        QString html;
    } cases[] = {
        {"paragraphs", paragraphs},
        {"nested divisions and tables", nested},
        {"one long run", QString(50000, u'x')},
        {"preformatted", QStringLiteral("<pre>\n a\n\n  b</pre>c<br>d")},
    };
    for (const auto &c : cases) {
        const QString whole = VLHTMLPlainText::plainText(c.html);
        for (const qsizetype length : {qsizetype(0), qsizetype(1), qsizetype(7), qsizetype(4096), whole.size()}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(length));
            EXPECT_EQ(VLHTMLPlainText::plainText(c.html, length), whole.left(length));
        }
        EXPECT_EQ(VLHTMLPlainText::plainText(c.html, whole.size() + 1), whole) << c.name;
    }
}

TEST(HTMLText, PlainTextCutsNoCharacterInHalf)
{
    const QString html = QStringLiteral("ab&#x1F600;cd");
    const struct
    {
        qsizetype length;
        QString expected;
    } cases[] = {
        {2, QStringLiteral("ab")},
        // The pair does not fit, and nothing after it is taken in its place.
        {3, QStringLiteral("ab")},
        {4, QStringLiteral("ab\U0001F600")},
        {5, QStringLiteral("ab\U0001F600c")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VLHTMLPlainText::plainText(html, c.length), c.expected) << c.length;
}

// Where references are left as written, only the markup goes.
TEST(HTMLText, PlainTextCanLeaveReferencesAsWritten)
{
    expectConversions(
        [](const QString &html) {
            return VLHTMLPlainText::plainText(
                html, std::numeric_limits<qsizetype>::max(), VLHTMLPlainText::References::AsWritten);
        },
        {
            {"Fish &amp; <i>chips</i>", "Fish &amp; chips"},
            {"<p>&lt;b&gt;</p><p>&#x1F600; &</p>", "&lt;b&gt;\n&#x1F600; &"},
            {"a&nbsp;b", "a&nbsp;b"},
        });
}

// The replacement table read as the program reads it.
QList<std::pair<QString, QString>> replacementTable()
{
    QList<std::pair<QString, QString>> rows;
    for (const QVariant &row : VLBundle::jsonForResource(QStringLiteral("htmlToTextReplacements")).toList())
        rows.append({row.toList().value(0).toString(), row.toList().value(1).toString()});
    return rows;
}

TEST(HTMLText, ReplacementTableInvariants)
{
    const auto rows = replacementTable();
    ASSERT_EQ(rows.size(), 60);
    // Typographic punctuation that the table writes in plain ASCII on purpose.
    const QHash<QString, QString> asciiForms = {
        {QStringLiteral("\u2019"), QStringLiteral("'")},
        {QStringLiteral("\u2013"), QStringLiteral("-")},
        {QStringLiteral("\u2014"), QStringLiteral("-")},
        {QStringLiteral("\u201c"), QStringLiteral("\"")},
        {QStringLiteral("\u201d"), QStringLiteral("\"")},
        {QStringLiteral("\u00a0"), QStringLiteral(" ")},
    };
    QSet<QString> searches;
    for (const auto &[search, replacement] : rows) {
        SCOPED_TRACE(search.toStdString());
        EXPECT_FALSE(search.isEmpty());
        EXPECT_FALSE(searches.contains(search));
        searches.insert(search);
        // What one row writes is never markup that a later row would read again.
        EXPECT_FALSE(replacement.contains(u'<') || replacement.contains(u'&'));
        // A reference row writes the character the reference names, or its ASCII form.
        if (search.startsWith(u'&')) {
            const QString named = decodeHTML(search);
            EXPECT_TRUE(replacement == named || replacement == asciiForms.value(named)) << replacement.toStdString();
        }
    }
}

TEST(HTMLText, ReplacementTableConversions)
{
    expectConversions(convertHTMLToRegularText,
        {
            {"", ""},
            {"<P>One</P><p>Two</p>", "\n\nOne\n\nTwo"},
            {"<p class=x>a<br/>b<Br>c", "<p class=x>a<br/>b<Br>c"},
            {"a<BR>b<br>c<br />d", "a\nb\nc\nd"},
            {"<li>Item</li>", "\n    Item"},
            {"<ul><li>A</li><LI>B</LI></ul>", "\n\n    A\n    B\n\n"},
            {"<A href=x>link</A> <b>bold</b> <SPAN>s</SPAN>", "<A href=x>link bold s"},
            // One pass of the three-line-feed row: four become three, six become four.
            {"a\n\n\n\nb", "a\n\n\nb"},
            {"a\n\n\n\n\n\nb", "a\n\n\n\nb"},
            {"&#174; &#191; &#130; &#146; &#150; &#169; &copy;", "\u00ae \u00bf \u201a ' - \u00a9 \u00a9"},
            {"&#8212;&#8211;&#8217;&#8220;q&#8221;&quot;&#8230;", "--'\"q\"\"\u2026"},
            {"a&nbsp;b", "a b"},
            {"&#246;&#233;&#252;&#223;&#228;&euml;&#36;", "\u00f6\u00e9\u00fc\u00df\u00e4\u00eb$"},
            {"Caf&#233; &amp; Bar", "Caf\u00e9 &amp; Bar"},
        });
}

TEST(HTMLText, XMLEscaping)
{
    expectConversions(convertToXML,
        {
            {"Fish & Chips <b>", "Fish &amp; Chips &lt;b>"},
            {"&amp;", "&amp;"},
            {"&amp;amp;", "&amp;amp;"},
            {"&lt;", "&amp;lt;"},
            {"&#233;", "&amp;#233;"},
            {"\"quoted\" 'single' >", "\"quoted\" 'single' >"},
            {"\U0001F600 & \U0001D11E", "\U0001F600 &amp; \U0001D11E"},
            {"[[[AMPERSAND PLACEHOLDER]]]", "[[[AMPERSAND PLACEHOLDER]]]"},
            // What XML cannot carry is dropped, as every writer of XML drops it.
            {"a\u0001b\u001b\tc\uffff\ufffe", "ab\tc"},
            {"", ""},
        });
    expectConversions(convertFromXML,
        {
            {"&amp;lt;", "&lt;"},
            {"&lt;b>", "<b>"},
            {"&gt; &quot; &#233;", "&gt; &quot; &#233;"},
            {"", ""},
        });
}

TEST(HTMLText, HTMLEscaping)
{
    expectConversions(htmlString,
        {
            {"<\"&>", "&lt;&quot;&amp;&gt;"},
            {"\u00e9", "&#233;"},
            {"it's", "it's"},
            {"\u20ac5", "&#8364;5"},
            // A character beyond the Basic Multilingual Plane is one reference.
            {"\U0001F600", "&#128512;"},
            {"a\U0001D11Eb", "a&#119070;b"},
            // Pages are read by XML readers too: what XML cannot carry is dropped.
            {"a\u0001b\u001f\tc\n\uffff\ufffe", "ab\tc\n"},
            {"", ""},
        });
    // A surrogate without its partner is no character: it is written as the replacement character.
    EXPECT_EQ(htmlString(QString(QChar(0xD83D)) + u'x'), QStringLiteral("&#65533;x"));
    EXPECT_EQ(htmlString(QString(QChar(0xDE00))), QStringLiteral("&#65533;"));

    const QString text = QString::fromUtf8("<Caf\u00e9 \"\U0001F600\" & 'Bar'> \u00a0\u2014");
    EXPECT_EQ(decodeHTML(htmlString(text)), text);

    expectConversions(nonBreakingSpaceString,
        {
            {"a b  c", "a&nbsp;b&nbsp;&nbsp;c"},
            {"\t\n\u00a0", "\t\n\u00a0"},
            {"", ""},
        });
}

} // namespace
