#include "foundation/VLHTMLFragmentScanner.h"

#include <QString>

#include "foundation/VLHTMLFlattener.h"
#include "platform/VLXmlText.h"

namespace {

// The characters of the references 128 to 159 as browsers read them: pages that say they are
// Latin-1 are in practice written in windows-1252, whose characters sit at these codes. 0 marks
// the five codes windows-1252 leaves free; they keep their own code point.
// clang-format off
constexpr std::array<char16_t, 32> windows1252Characters = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
// clang-format on

constexpr quint64 beyondUnicode = 0x110000;

// Longer than any name of the entity table, so that a run of letters after a stray "&" is not
// read to its end.
constexpr qsizetype longestEntityName = 32;

// A reference to a character no text of an item may hold (a control character other than tab and
// the line breaks, U+FFFE, U+FFFF, a surrogate, nothing at all) gives U+FFFD, as XML readers of
// the same page would refuse it.
char32_t numericReferenceCharacter(quint64 codePoint)
{
    if (codePoint >= beyondUnicode || !VLXmlText::isCarriableCharacter(char32_t(codePoint)))
        return QChar::ReplacementCharacter;
    if (codePoint >= 0x80 && codePoint <= 0x9F && windows1252Characters[codePoint - 0x80] != 0)
        return windows1252Characters[codePoint - 0x80];
    return char32_t(codePoint);
}

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    return value < base ? value : -1;
}

bool isAsciiLetterOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u':';
}

} // namespace

std::optional<VLHTMLFragmentScanner::Reference> VLHTMLFragmentScanner::referenceAt(qsizetype position) const
{
    qsizetype i = position + 1;
    if (i < m_text.size() && m_text.at(i) == u'#') {
        ++i;
        int base = 10;
        if (i < m_text.size() && (m_text.at(i) == u'x' || m_text.at(i) == u'X')) {
            base = 16;
            ++i;
        }
        const qsizetype digitsStart = i;
        quint64 codePoint = 0;
        for (int digit; i < m_text.size() && (digit = digitValue(m_text.at(i), base)) >= 0; ++i)
            codePoint = std::min<quint64>(codePoint * quint64(base) + quint64(digit), beyondUnicode);
        if (i == digitsStart || !endsReferenceAt(i))
            return std::nullopt;
        return Reference {numericReferenceCharacter(codePoint), i + 1};
    }
    const qsizetype nameStart = i;
    while (i < m_text.size() && i - nameStart <= longestEntityName && isAsciiLetterOrDigit(m_text.at(i)))
        ++i;
    if (i == nameStart || !endsReferenceAt(i))
        return std::nullopt;
    const auto &entities = VLHTMLFlattener::entityDict();
    const auto found = entities.constFind(m_text.sliced(nameStart, i - nameStart).toString());
    if (found == entities.cend())
        return std::nullopt;
    return Reference {found.value(), i + 1};
}

qsizetype VLHTMLFragmentScanner::markupEndAt(qsizetype position)
{
    const QStringView rest = m_text.sliced(position);
    const QChar next = rest.size() > 1 ? rest.at(1) : QChar();
    if (rest.startsWith(u"<!--"))
        return closedAt(Comment, position + 4);
    if (rest.startsWith(u"<![CDATA["))
        return closedAt(CData, position + 9);
    if (next == u'!')
        return closedAt(Declaration, position + 2);
    if (next == u'?')
        return closedAt(ProcessingInstruction, position + 2);
    if (next == u'/' && rest.size() > 2 && isNameStart(rest.at(2)))
        return tagEndFrom(position + 2);
    if (isNameStart(next))
        return tagEndFrom(position + 1);
    return -1;
}

// Just after the first closer from the position on, or -1. Knowing where each closer occurs
// last answers a hopeless search at once, so unclosed constructs cost no second pass.
qsizetype VLHTMLFragmentScanner::closedAt(Closer closer, qsizetype from)
{
    static constexpr std::array<QStringView, CloserCount> closers = {u">", u"-->", u"]]>", u"?>"};
    const QStringView text = closers[closer];
    if (!m_lastCloser[closer]) {
        m_lastCloser[closer] = text.size() > m_text.size() ? -1 : m_text.lastIndexOf(text, m_text.size() - text.size());
    }
    if (*m_lastCloser[closer] < from)
        return -1;
    return m_text.indexOf(text, from) + text.size();
}

// A start or end tag ends at the first ">" outside a quoted attribute value; a "<" before it
// means the first "<" opened no tag.
qsizetype VLHTMLFragmentScanner::tagEndFrom(qsizetype from) const
{
    bool afterEquals = false;
    for (qsizetype i = from; i < m_text.size(); ++i) {
        const QChar c = m_text.at(i);
        if (c == u'>')
            return i + 1;
        if (c == u'<')
            return -1;
        if ((c == u'"' || c == u'\'') && afterEquals) {
            i = m_text.indexOf(c, i + 1);
            if (i < 0)
                return -1;
            afterEquals = false;
        } else if (c == u'=') {
            afterEquals = true;
        } else if (!c.isSpace()) {
            afterEquals = false;
        }
    }
    return -1;
}
