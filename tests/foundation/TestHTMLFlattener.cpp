/*
 * Pins down how HTML text is decoded: the table of entity names, references by name and number,
 * removal of markup, and what stays text because it is broken or unclosed. Small tables of input
 * and expected output come first, then a saved page, random fragments and every cut of that page.
 * The last two have no expected texts, so they go through checkConversions, which tests properties
 * that hold for whatever input they give it. Most checks enter through decodeHTML; one test uses a
 * VLHTMLFlattener object directly to see its null handling and stored result.
 */
#include <QRandomGenerator>
#include <QSet>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/StringCategory.h"
#include "foundation/VLHTMLFlattener.h"

using VLCategory::decodeHTML;

namespace {

// Code points above U+FFFF come out as a surrogate pair, so the string may hold two QChars;
// U+10FFFF below relies on this.
QString character(char32_t codePoint)
{
    return QString::fromUcs4(&codePoint, 1);
}

TEST(HTMLFlattener, EntityTableInvariants)
{
    const auto &entities = VLHTMLFlattener::entityDict();
    EXPECT_EQ(entities.size(), 253);

    // A set, because two names may stand for one character. The range 160 to 255 has 255 - 160 + 1
    // = 96 values, so a size of 96 means that none is missing.
    QSet<char32_t> latin1;
    for (auto it = entities.cbegin(); it != entities.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_FALSE(it.key().isEmpty());
        // The limit of 128 is needed beside isLetterOrNumber, which also accepts letters such as
        // U+00E9.
        for (const QChar c : it.key())
            EXPECT_TRUE(c.unicode() < 128 && c.isLetterOrNumber());
        // Each value has to fit one UTF-16 unit and be a character by itself. Zero is excluded
        // too, which is what a lookup of an absent name gives.
        EXPECT_TRUE(it.value() > 0 && it.value() < 0x10000 && !QChar::isSurrogate(it.value()));
        if (it.value() >= 160 && it.value() <= 255)
            latin1.insert(it.value());
    }
    // The Latin-1 set names every character from U+00A0 to U+00FF.
    EXPECT_EQ(latin1.size(), 96);

    // Names differ by case: "eacute" is 233 and "Eacute" is 201, so a lookup that ignored case
    // would fail here.
    const std::pair<const char *, char32_t> samples[] = {
        {"nbsp", 160},
        {"eacute", 233},
        {"Eacute", 201},
        {"euro", 8364},
        {"apos", 39},
        {"amp", 38},
        {"lang", 9001},
        {"thetasym", 977},
        {"frac12", 189},
        {"Prime", 8243},
        {"acute", 180},
        {"brvbar", 166},
        {"cap", 8745},
        {"cedil", 184},
        {"cup", 8746},
        {"deg", 176},
        {"image", 8465},
        {"int", 8747},
        {"nabla", 8711},
        {"or", 8744},
        {"sup1", 185},
        {"sup3", 179},
    };
    for (const auto &[name, codePoint] : samples) {
        SCOPED_TRACE(name);
        // A missing name yields 0, which no sample expects, so it fails here without a separate
        // check that the name exists.
        EXPECT_EQ(entities.value(QString::fromUtf8(name)), codePoint);
    }
}

TEST(HTMLFlattener, DecodesEveryNameOfTheTable)
{
    const auto &entities = VLHTMLFlattener::entityDict();
    for (auto it = entities.cbegin(); it != entities.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(decodeHTML(u'&' + it.key() + u';'), character(it.value()));
    }
}

TEST(HTMLFlattener, DecodesReferencesAndRemovesMarkup)
{
    // Decoding is a single pass: "&amp;lt;" ends as "&lt;" and is not read again as "<". A "<"
    // opens markup only when a fitting character follows and a ">" outside quotes closes it, hence
    // "x<3 and 5>2" stays whole while alt='>' does not end its tag. Line endings are unified in
    // the written text only, so "&#13;" still yields a carriage return.
    const std::pair<const char *, const char *> cases[] = {
        {"AT&amp;T", "AT&T"},
        {"&lt;b&gt;", "<b>"},
        {"&amp;lt;", "&lt;"},
        {"caf&eacute;", "caf\u00e9"},
        {"&apos;&quot;", "'\""},
        {"a<b>c</b>d", "acd"},
        {"20&deg;C", "20\u00b0C"},
        {"Tom & Jerry", "Tom & Jerry"},
        {"  padded  ", "  padded  "},
        {"&unknown; &AMP; &amp &;", "&unknown; &AMP; &amp &;"},
        {"&nbsp;", "\u00a0"},
        {"&#65;&#x42;&#X43;&#0068;", "ABCD"},
        {"&#174; &#191;", "\u00ae \u00bf"},
        // 128 to 159 are read as windows-1252, as browsers do.
        {"&#146;&#128;&#150;&#x93;", "\u2019\u20ac\u2013\u201c"},
        {"&#x1F600;&#128512;", "\U0001F600\U0001F600"},
        {"&#; &#x; &#x1G; &#12", "&#; &#x; &#x1G; &#12"},
        {"a < b", "a < b"},
        {"x<3 and 5>2", "x<3 and 5>2"},
        {"a<b", "a<b"},
        {"x</p", "x</p"},
        {"a<br/>b<hr />c<img src=\"x.png\" alt='>'>d", "abcd"},
        {"<a href=\"q?a=1&b=2\" title=\"a > b\">link</a>", "link"},
        {"<!-- comment -->t<!---->", "t"},
        {"<![CDATA[x]]>y", "y"},
        {"<?xml version=\"1.0\"?><!DOCTYPE html>t", "t"},
        {"<!-- never closed", "<!-- never closed"},
        {"<p>Caf&eacute; &amp; Bar</p>", "Caf\u00e9 & Bar"},
        {"a\r\nb\rc\n", "a\nb\nc\n"},
        {"&#13;", "\r"},
        {"", ""},
    };
    for (const auto &[html, text] : cases) {
        SCOPED_TRACE(html);
        // Both sides are compared as UTF-8, the encoding in which the expected literals are
        // written.
        EXPECT_EQ(decodeHTML(QString::fromUtf8(html)).toStdString(), text);
    }
}

TEST(HTMLFlattener, ImpossibleCodePointsBecomeTheReplacementCharacter)
{
    // Zero, both ends of the surrogate range, and 1114112 (0x110000), one past the last code
    // point, written both ways. The twenty-digit number does not fit 64 bits, so a reader that let
    // its sum wrap could land on some valid character instead.
    for (const char *reference :
        {"&#0;", "&#xD800;", "&#xDFFF;", "&#1114112;", "&#x110000;", "&#99999999999999999999;"}) {
        SCOPED_TRACE(reference);
        EXPECT_EQ(decodeHTML(QString::fromUtf8(reference)), QString(QChar::ReplacementCharacter));
    }
    // The last code point still decodes, which fixes the limit from the other side.
    EXPECT_EQ(decodeHTML(QStringLiteral("&#x10FFFF;")), character(0x10FFFF));
}

// A fetched page's reference never puts into an item a character no text of it may hold: a
// control character other than tab and the line breaks, U+FFFE or U+FFFF.
TEST(HTMLFlattener, ReferencesToControlCharactersBecomeTheReplacementCharacter)
{
    // Decimal and hexadecimal forms with either case of the x. 0x1F is the last control character
    // before the space, and 65535 is U+FFFF.
    for (const char *reference : {"&#1;", "&#x1b;", "&#X1F;", "&#8;", "&#xFFFE;", "&#65535;"}) {
        SCOPED_TRACE(reference);
        EXPECT_EQ(decodeHTML(QString::fromUtf8(reference)), QString(QChar::ReplacementCharacter));
        EXPECT_EQ(VLCategory::flattenHTML(QString::fromUtf8(reference)), QString(QChar::ReplacementCharacter));
    }
    // The permitted ones pass through: tab (9), line feed (10) and, just above the control range,
    // the space (0x20).
    EXPECT_EQ(decodeHTML(QStringLiteral("a&#9;b&#10;c&#x20;d")), QStringLiteral("a\tb\nc d"));
}

TEST(HTMLFlattener, ReferencesFrom128To159FollowWindows1252)
{
    QStringDecoder windows1252("windows-1252");
    // Which encodings a decoder can be made for by name depends on how Qt was built, so an absent
    // one skips the test rather than failing it.
    if (!windows1252.isValid())
        GTEST_SKIP() << "this Qt has no windows-1252 decoder to compare with";
    for (int code = 128; code < 160; ++code) {
        SCOPED_TRACE(code);
        // The code is used as a single byte of windows-1252. For example, byte 146 decodes to
        // U+2019, which "&#146;" must then give as well.
        const char byte = char(code);
        const QString expected = windows1252.decode(QByteArrayView(&byte, 1));
        EXPECT_EQ(decodeHTML(QStringLiteral("&#%1;").arg(code)), expected);
    }
}

TEST(HTMLFlattener, NullStaysNull)
{
    // One object serves all the conversions below, and resultString has to match what the latest
    // one returned.
    VLHTMLFlattener flattener;
    EXPECT_TRUE(flattener.convertEntitiesInString(QString()).isNull());
    EXPECT_EQ(flattener.convertEntitiesInString(QStringLiteral("<i>x</i>&amp;")), QStringLiteral("x&"));
    EXPECT_EQ(flattener.resultString(), QStringLiteral("x&"));
    // Markup that leaves no text gives an empty string, not a null one; null is kept for null
    // input.
    EXPECT_FALSE(flattener.convertEntitiesInString(QStringLiteral("<br>")).isNull());
}

TEST(HTMLFlattener, ReadsAFetchedPage)
{
    const QString page = QString::fromUtf8(VLTest::fixtureData(QStringLiteral("foundation/productPage.html")));
    const QString text = decodeHTML(page);
    for (const char *expected : {"Mara Lind, Jos\u00e9 \u00c1lvarez (Translator)", "Keep below 25\u00b0C",
             "\u20ac12.50 \u2013 \u00a310.99", "Tom & Jerry's favourite: \u201cunputdownable\u201d", "Home > Books",
             "Signed & numbered", "light & dark \u2014 set on"}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected)));
    }
    // Tags, the comment, the CDATA section and the processing instruction leave nothing behind.
    for (const char *gone : {"<td>", "<a href", "</", "navigation", "raw", "php"}) {
        // An empty text would pass this loop, so it is the loop above that shows the page was
        // really read and decoded.
        SCOPED_TRACE(gone);
        EXPECT_FALSE(text.contains(QLatin1String(gone)));
    }
}

// Pieces that random fragments are made of: markup, references and their broken forms, line
// endings, characters beyond the Basic Multilingual Plane, lone surrogates and a NUL.
QString randomFragment(QRandomGenerator &random, int pieces)
{
    // Some pieces are halves that can meet by chance: "&#x", "1F600" and ";" form a complete
    // reference, and 0xD800 followed by 0xDC00 forms a valid pair.
    static const QStringList alphabet = {
        "<",
        ">",
        "&",
        ";",
        "#",
        "x",
        "X",
        "/",
        "!",
        "--",
        "?",
        "[CDATA[",
        "]]>",
        "\"",
        "'",
        "=",
        " ",
        "a",
        "Z",
        "9",
        "\r",
        "\n",
        "amp",
        "deg",
        "eacute",
        "p",
        "br",
        "\u00e9",
        "\U0001F600",
        QString(QChar(0xD800)),
        QString(QChar(0xDC00)),
        QString(QChar(0)),
        "&#146;",
        "<b>",
        "</b>",
        "<!--",
        "-->",
        "&#x",
        "1F600",
    };
    QString fragment;
    // The upper limit of bounded is exclusive, so the index stays inside the list.
    for (int i = 0; i < pieces; ++i)
        fragment += alphabet.at(random.bounded(int(alphabet.size())));
    return fragment;
}

// Properties every conversion keeps, whatever it is given.
void checkConversions(const QString &html, bool render)
{
    // Callers pass empty but not null text at the ends of a cut page, and the result must not turn
    // null there. Decoding may shorten text but not lengthen it, since a reference is longer than
    // what it stands for.
    const QString decoded = decodeHTML(html);
    EXPECT_FALSE(decoded.isNull());
    EXPECT_LE(decoded.size(), html.size());
    // These three characters are the only ones that start a change: references, markup and line
    // endings. Text without them must come back as it was.
    if (!html.contains(u'&') && !html.contains(u'<') && !html.contains(u'\r')) {
        EXPECT_EQ(decoded, html);
    }
    // Deleting tags must not leave text that forms a new tag, so a second pass has to find nothing
    // more.
    const QString quick = VLCategory::quickFlattenHTML(html);
    EXPECT_EQ(VLCategory::quickFlattenHTML(quick), quick);
    // The results of these calls are dropped; running through without a crash is the whole check.
    VLCategory::convertHTMLToRegularText(html);
    VLCategory::convertToXML(html);
    VLCategory::htmlString(html);
    if (render)
        VLCategory::flattenHTML(html);
}

TEST(HTMLFlattener, RandomFragmentsNeverCrashOrCutText)
{
    // The fixed seed repeats the same fragments in every run, so a failing round can be
    // reproduced.
    QRandomGenerator random(20240531);
    for (int round = 0; round < 3000; ++round) {
        const QString html = randomFragment(random, random.bounded(1, 80));
        SCOPED_TRACE(html.toStdString());
        // Every tenth round also goes through flattenHTML, which makes 300 of the 3000.
        checkConversions(html, round % 10 == 0);
        // Text without line endings, surrogate halves and NULs (which no page carries) comes back
        // from its HTML form unchanged.
        QString text = html;
        // The emoji of the alphabet survives this, because its halves are 0xD83D and 0xDE00, not
        // the two removed here. Carriage returns must go because decoding turns them into line
        // feeds.
        text.remove(u'\r').remove(QChar(0xD800)).remove(QChar(0xDC00)).remove(QChar(0));
        EXPECT_EQ(decodeHTML(VLCategory::htmlString(text)), text);
    }
}

TEST(HTMLFlattener, TruncatedPagesNeverCrash)
{
    const QString page = QString::fromUtf8(VLTest::fixtureData(QStringLiteral("foundation/productPage.html")));
    // With an empty page the loop would run once, on nothing, and pass without testing anything.
    ASSERT_FALSE(page.isEmpty());
    // The limit is inclusive, so both the empty and the complete page occur. Each cut tests a
    // beginning that may stop inside a tag or reference, and a rest that may start inside one.
    for (qsizetype length = 0; length <= page.size(); ++length) {
        SCOPED_TRACE(length);
        checkConversions(page.first(length), length % 64 == 0);
        checkConversions(page.sliced(length), false);
    }
}

TEST(HTMLFlattener, LongUnclosedMarkupStaysText)
{
    // Each of these opens a construct that never closes; all of it is text, read in one pass.
    for (const QString &opener : {QStringLiteral("<!--"), QStringLiteral("<a x=\""), QStringLiteral("<b"),
             QStringLiteral("<?"), QStringLiteral("&#1"), QStringLiteral("&eacute")}) {
        SCOPED_TRACE(opener.toStdString());
        const QString html = opener.repeated(50000);
        // Comparing sizes is enough to show that no opener was removed, and a failure prints two
        // numbers instead of 200000 or more characters.
        EXPECT_EQ(decodeHTML(html).size(), html.size());
    }
}

} // namespace
