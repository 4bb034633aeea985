/*
 * Reads markup from left to right and writes the shown text into a buffer sized beforehand. The
 * scanner finds tags and references; readTag turns a tag into pending state or a line break, and
 * other characters go either as whole runs or singly through readCharacter. Block breaks and
 * spaces are only noted when met and are written by appendRun once visible text follows, which is
 * why none is left at the start or the end. Everything written passes through append, which alone
 * moves m_length and enforces the maximum.
 */
#include "foundation/VLHTMLPlainText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

enum class Layout {
    Inline,
    Block, // begins and ends a line of its own
    LineBreak,
    Preformatted, // a block whose white space is kept
    Hidden, // nothing inside is shown
};

struct Element
{
    QStringView name;
    Layout layout;
};

// Elements not named here are inline, as browsers treat unknown ones. In alphabetical order, for the
// search.
constexpr Element elements[] = {
    {u"address", Layout::Block},
    {u"article", Layout::Block},
    {u"aside", Layout::Block},
    {u"blockquote", Layout::Block},
    {u"body", Layout::Block},
    {u"br", Layout::LineBreak},
    {u"caption", Layout::Block},
    {u"center", Layout::Block},
    {u"dd", Layout::Block},
    {u"details", Layout::Block},
    {u"div", Layout::Block},
    {u"dl", Layout::Block},
    {u"dt", Layout::Block},
    {u"fieldset", Layout::Block},
    {u"figcaption", Layout::Block},
    {u"figure", Layout::Block},
    {u"footer", Layout::Block},
    {u"form", Layout::Block},
    {u"h1", Layout::Block},
    {u"h2", Layout::Block},
    {u"h3", Layout::Block},
    {u"h4", Layout::Block},
    {u"h5", Layout::Block},
    {u"h6", Layout::Block},
    {u"head", Layout::Hidden},
    {u"header", Layout::Block},
    {u"hr", Layout::Block},
    {u"html", Layout::Block},
    {u"li", Layout::Block},
    {u"main", Layout::Block},
    {u"nav", Layout::Block},
    {u"ol", Layout::Block},
    {u"p", Layout::Block},
    {u"pre", Layout::Preformatted},
    {u"script", Layout::Hidden},
    {u"section", Layout::Block},
    {u"style", Layout::Hidden},
    {u"table", Layout::Block},
    {u"td", Layout::Block},
    {u"template", Layout::Hidden},
    {u"th", Layout::Block},
    {u"title", Layout::Hidden},
    {u"tr", Layout::Block},
    {u"ul", Layout::Block},
};

// A name not found by the binary search is inline. The length test must come first, since it keeps
// the copy below inside its fixed array; a longer name added to the table needs longestName
// raised, or it would be read as inline.
Layout layoutOf(QStringView name)
{
    // Known names are short and plain ASCII; a tag's name is compared in lower case.
    constexpr qsizetype longestName = 10;
    if (name.size() > longestName)
        return Layout::Inline;
    std::array<char16_t, longestName> lower {};
    std::transform(name.cbegin(), name.cend(), lower.begin(), [](QChar c) {
        const char16_t u = c.unicode();
        return u >= u'A' && u <= u'Z' ? char16_t(u - u'A' + u'a') : u;
    });
    const QStringView key(lower.data(), name.size());
    const auto found = std::lower_bound(std::cbegin(elements), std::cend(elements), key,
        [](const Element &element, QStringView wanted) { return element.name < wanted; });
    return found != std::cend(elements) && found->name == key ? found->layout : Layout::Inline;
}

// HTML collapses these, and only these; a no-break space stays.
bool isCollapsible(char32_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u':' || c == u'_';
}

} // namespace

QString VLHTMLPlainText::plainText(QStringView html, qsizetype maxLength, References references)
{
    VLHTMLPlainText reader(html, std::max<qsizetype>(maxLength, 0), references);
    reader.read();
    // The buffer is usually larger than the text, and what lies past m_length was never written.
    reader.m_text.truncate(reader.m_length);
    return reader.m_text;
}

VLHTMLPlainText::VLHTMLPlainText(QStringView html, qsizetype maxLength, References references)
    : m_html(html)
    , m_maxLength(maxLength)
    , m_references(references)
    , m_scanner(html)
    // The text is never longer than the markup: whatever adds a line break or a space is markup or
    // white space that shows nothing itself.
    , m_text(std::min(html.size(), maxLength), Qt::Uninitialized)
{
}

void VLHTMLPlainText::read()
{
    qsizetype position = 0;
    // m_full is tested besides the length because a surrogate pair that did not fit leaves the
    // text one short of the maximum.
    while (position < m_html.size() && m_length < m_maxLength && !m_full) {
        const QChar c = m_html.at(position);
        if (c == u'<') {
            if (const qsizetype end = m_scanner.markupEndAt(position); end > position) {
                position = readTag(position, end);
                continue;
            }
        } else if (c == u'&') {
            const auto reference
                = m_references == References::Resolved ? m_scanner.referenceAt(position) : std::nullopt;
            if (reference) {
                readCharacter(reference->character);
                position = reference->end;
                continue;
            }
        } else if (const qsizetype end = endOfRun(position); end > position) {
            appendRun(m_html.sliced(position, end - position));
            position = end;
            continue;
        }
        // Reached by whatever was not taken whole above: a "<" or "&" that is plain text, white
        // space, a no-break space or a line ending. Each pass of the loop therefore moves on by at
        // least one character.
        readCharacter(c.unicode());
        ++position;
    }
}

// Returns the position itself when the character there needs handling of its own. Line endings and
// no-break spaces end a run even inside "pre", because readCharacter changes or drops them; blanks
// and tabs end one only outside it.
qsizetype VLHTMLPlainText::endOfRun(qsizetype position) const
{
    const bool preformatted = m_preformattedDepth > 0;
    const auto shownAsItIs = [preformatted](QChar c) {
        const char16_t u = c.unicode();
        if (u == u'<' || u == u'&' || u == QChar::Nbsp || u == u'\r' || u == u'\n')
            return false;
        return preformatted || !isCollapsible(u);
    };
    const auto end = std::find_if_not(m_html.cbegin() + position, m_html.cend(), shownAsItIs);
    return end - m_html.cbegin();
}

qsizetype VLHTMLPlainText::readTag(qsizetype start, qsizetype end)
{
    const bool closing = m_html.at(start + 1) == u'/';
    const qsizetype nameStart = start + (closing ? 2 : 1);
    qsizetype nameEnd = nameStart;
    while (nameEnd < end && isNameCharacter(m_html.at(nameEnd)))
        ++nameEnd;
    // Comments, declarations and processing instructions have no name and show nothing.
    const QStringView name = m_html.sliced(nameStart, nameEnd - nameStart);
    switch (name.isEmpty() ? Layout::Inline : layoutOf(name)) {
    case Layout::Inline:
        break;
    case Layout::Block:
        // Start and end tags both only set the flag, so "a</p><p>b" gives a single line feed
        // between "a" and "b", and a closing tag at the end of the page adds none.
        m_blockPending = true;
        break;
    case Layout::LineBreak:
        breakLine();
        break;
    case Layout::Preformatted:
        m_blockPending = true;
        if (!closing) {
            ++m_preformattedDepth;
            m_preformattedJustOpened = true;
        } else if (m_preformattedDepth > 0) {
            // A stray end tag must not take the depth below 0, or the next "pre" would not count
            // as open.
            --m_preformattedDepth;
        }
        break;
    case Layout::Hidden: {
        // An end tag met here has nothing left to hide, and a tag written with "/>" is taken as
        // having no content.
        if (closing || m_html.at(end - 2) == u'/')
            break;
        // Everything up to the element's end tag, markup or not; an element never closed hides
        // the rest.
        const qsizetype closer = m_html.indexOf(QStringLiteral("</") + name.toString(), end, Qt::CaseInsensitive);
        if (closer < 0)
            return m_html.size();
        const qsizetype closerEnd = m_html.indexOf(u'>', closer);
        return closerEnd < 0 ? m_html.size() : closerEnd + 1;
    }
    }
    return end;
}

void VLHTMLPlainText::readCharacter(char32_t character)
{
    if (m_preformattedDepth > 0) {
        // Any first character uses the flag up, so "<pre>\nx" gives "x" while a line feed further
        // on breaks the line.
        const bool justOpened = std::exchange(m_preformattedJustOpened, false);
        if (character == u'\r')
            return;
        if (character == u'\n') {
            if (!justOpened)
                breakLine();
            return;
        }
        appendVisible(character);
        return;
    }
    // White space is only remembered, so "a", three blanks and "b" give "a b": the flag is set
    // three times and written once.
    if (isCollapsible(character))
        m_spacePending = true;
    else
        appendVisible(character);
}

void VLHTMLPlainText::appendVisible(char32_t character)
{
    if (character == QChar::Nbsp) {
        // A no-break space shows as a plain space but goes in as visible text, so two in a row
        // stay two.
        appendRun(u" ");
    } else if (QChar::requiresSurrogates(character)) {
        // Both halves go in one call, so that append can see the pair and leave it out whole.
        const QChar pair[] = {QChar(QChar::highSurrogate(character)), QChar(QChar::lowSurrogate(character))};
        appendRun(QStringView(pair, 2));
    } else {
        const QChar single = QChar(char16_t(character));
        appendRun(QStringView(&single, 1));
    }
}

// A pending block break wins over a pending space: "a <p> b" gives "a", a line feed and "b".
// Neither is written at the start of the text or just after a line feed, so nested blocks make no
// empty lines.
void VLHTMLPlainText::appendRun(QStringView run)
{
    if (std::exchange(m_blockPending, false) && lineHasText())
        append(u"\n");
    else if (m_spacePending && lineHasText())
        append(u" ");
    m_spacePending = false;
    m_preformattedJustOpened = false;
    append(run);
}

void VLHTMLPlainText::breakLine()
{
    // The block's own line break comes first, then that of the tag: "a<p><br>b" has two line feeds
    // and so an empty line. A space waiting before the break is dropped.
    if (std::exchange(m_blockPending, false) && lineHasText())
        append(u"\n");
    m_spacePending = false;
    append(u"\n");
}

void VLHTMLPlainText::append(QStringView characters)
{
    if (m_full)
        return;
    if (characters.size() > m_maxLength - m_length) {
        // With a maximum of 3 and "ab" already written, one place is left for a surrogate pair;
        // its first half is not taken alone, so fitting becomes 0 and the text stays "ab".
        qsizetype fitting = m_maxLength - m_length;
        if (fitting > 0 && characters.at(fitting - 1).isHighSurrogate())
            --fitting;
        characters.truncate(fitting);
        m_full = true;
    }
    // Doubling keeps the copying in proportion to the text. The buffer may grow past m_maxLength,
    // but m_length cannot, as the characters were cut above.
    if (m_length + characters.size() > m_text.size())
        m_text.resize(std::max(2 * m_text.size(), m_length + characters.size()));
    std::copy(characters.cbegin(), characters.cend(), m_text.data() + m_length);
    m_length += characters.size();
}
