/*
 * Turns RTF into plain text in one pass over the bytes, without building a tree. Plain and
 * hex-escaped bytes gather in a pending buffer, which is decoded with the current code page before
 * anything that changes the group, the code page or the text's order. A stack of groups carries
 * the settings that end with a closing brace, while the code page holds for the rest of the
 * document. Malformed escapes are passed over, and a document cut short gives the text read so
 * far.
 */
#include "platform/VLRichTextReader.h"

#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <memory>

namespace {

// In force until \ansicpg names another page, and again when that page has no converter.
constexpr int defaultCodePage = 1252;
// Control words are at most 32 letters long; longer runs of letters are read on but never match.
constexpr int longestWord = 32;
// A parameter has at most 10 digits.
constexpr int longestParameter = 10;

// Windows-1252 where it departs from Latin-1 (0x80 to 0x9F); 0 where the code page has no character.
constexpr char16_t windows1252High[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6,
    0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC,
    0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

QString windows1252(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        // Byte 0x80 becomes U+20AC through the table; 0x81 has a 0 there and is dropped.
        if (code >= 0x80 && code < 0xA0) {
            if (const char16_t mapped = windows1252High[code - 0x80])
                text.append(QChar(mapped));
        } else {
            text.append(QChar(code));
        }
    }
    return text;
}

// The encoding name of a Windows code page that the text converters know, for those in use in RTF.
QByteArray encodingName(int codePage)
{
    static const QHash<int, QByteArray> named = {{932, "Shift_JIS"}, {936, "GBK"}, {949, "EUC-KR"}, {950, "Big5"},
        {437, "IBM437"}, {850, "IBM850"}, {866, "IBM866"}, {10000, "macintosh"}};
    if (codePage == 874 || (codePage >= 1250 && codePage <= 1258))
        return "windows-" + QByteArray::number(codePage);
    // An empty name for an unlisted page makes setCodePage() stay with the default.
    return named.value(codePage);
}

// Destinations whose text is no part of the body.
bool isSkippedDestination(QByteArrayView word)
{
    static const QList<QByteArray> destinations = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header",
        "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "listtable", "listoverridetable",
        "revtbl", "object"};
    return std::any_of(destinations.cbegin(), destinations.cend(),
        [word](const QByteArray &destination) { return word == destination; });
}

// Control words that stand for one character.
char16_t characterOfWord(QByteArrayView word)
{
    static const QHash<QByteArray, char16_t> characters = {{"par", u'\n'}, {"line", u'\n'}, {"tab", u'\t'},
        {"emdash", 0x2014}, {"endash", 0x2013}, {"bullet", 0x2022}, {"lquote", 0x2018}, {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005}};
    return characters.value(word.toByteArray(), 0);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

class Reader
{
public:
    explicit Reader(QByteArrayView rtf)
        : m_rtf(rtf)
    {
    }

    QString read(qsizetype start)
    {
        m_position = start;
        while (m_position < m_rtf.size() && !m_finished) {
            const char c = m_rtf.at(m_position++);
            switch (c) {
            case '{':
                openGroup();
                break;
            case '}':
                closeGroup();
                break;
            case '\\':
                escape();
                break;
            case '\r':
            case '\n':
                break;
            default:
                // The cast matters where char is signed: a byte such as 0xE9 would be negative
                // there and be dropped as a control character.
                if (c == '\t' || static_cast<unsigned char>(c) >= 0x20)
                    byte(c);
            }
        }
        flush();
        return m_text;
    }

private:
    struct Group
    {
        // Inherited by inner groups, so everything nested in a skipped destination is skipped too.
        bool skipped = false;
        // How many characters follow each \u for readers that do not know it.
        qint64 fallbackLength = 1;
    };

    bool skipping() const { return m_deeperGroups > 0 || m_groups.isEmpty() || m_groups.last().skipped; }

    // A character of the fallback after \u is taken and dropped; answers whether it was one.
    bool fallbackTaken()
    {
        if (m_fallbackToSkip <= 0)
            return false;
        --m_fallbackToSkip;
        return true;
    }

    void openGroup()
    {
        flush();
        // A brace ends the fallback early, even if fewer characters than announced have come.
        m_fallbackToSkip = 0;
        // Groups beyond the limit are only counted and their text is skipped; the count keeps the
        // closing braces matched to the right groups.
        if (m_groups.size() >= VLRichTextReader::maximumDepth) {
            ++m_deeperGroups;
            return;
        }
        // The inner group starts as a copy of the outer one, so removing it at the closing brace
        // restores the outer settings.
        m_groups.append(m_groups.isEmpty() ? Group {} : m_groups.last());
    }

    void closeGroup()
    {
        flush();
        m_fallbackToSkip = 0;
        if (m_deeperGroups > 0) {
            --m_deeperGroups;
            return;
        }
        if (!m_groups.isEmpty())
            m_groups.removeLast();
        // The brace that closes the document ends it; whatever follows is no part of it.
        if (m_groups.isEmpty())
            m_finished = true;
    }

    void byte(char c)
    {
        // The fallback is counted down before the skip test, so it is used up in skipped groups as
        // well.
        if (fallbackTaken() || skipping())
            return;
        m_pending.append(c);
    }

    void character(char16_t c)
    {
        // Pending bytes come before this character in the document, so they must reach the text
        // first.
        flush();
        if (!skipping())
            m_text.append(QChar(c));
    }

    void escape()
    {
        if (m_position >= m_rtf.size())
            return;
        const char c = m_rtf.at(m_position);
        if (isLetter(c)) {
            controlWord();
            return;
        }
        ++m_position;
        // Handled ahead of the fallback test because byte() does the counting: \'e9 is one
        // fallback character, and its two digits must be passed with it.
        if (c == '\'') {
            hexByte();
            return;
        }
        // Once past this test no fallback is left, so the byte() call below cannot count the same
        // symbol twice.
        if (fallbackTaken())
            return;
        switch (c) {
        case '{':
        case '}':
        case '\\':
            byte(c);
            break;
        case '*':
            // The rest of the group is skipped whichever control word follows.
            if (!m_groups.isEmpty())
                m_groups.last().skipped = true;
            break;
        case '~':
            character(0x00A0);
            break;
        case '_':
            character(0x2011);
            break;
        case '\r':
        case '\n':
            character(u'\n');
            break;
        default:
            // \- (an optional hyphen), \| and \: show nothing.
            break;
        }
    }

    void hexByte()
    {
        if (m_position + 2 > m_rtf.size())
            return;
        const int high = hexValue(m_rtf.at(m_position));
        const int low = hexValue(m_rtf.at(m_position + 1));
        // The position stays put, so after \'zz the letters "zz" are read as ordinary text.
        if (high < 0 || low < 0)
            return;
        m_position += 2;
        byte(char(high * 16 + low));
    }

    void controlWord()
    {
        const qsizetype start = m_position;
        while (m_position < m_rtf.size() && isLetter(m_rtf.at(m_position)))
            ++m_position;
        const QByteArrayView word = m_rtf.sliced(start, m_position - start);
        std::optional<qint64> parameter;
        const qsizetype numberStart = m_position;
        bool negative = false;
        if (m_position < m_rtf.size() && m_rtf.at(m_position) == '-') {
            negative = true;
            ++m_position;
        }
        qint64 value = 0;
        int digits = 0;
        while (m_position < m_rtf.size() && isDigit(m_rtf.at(m_position))) {
            // Further digits are passed over but not added; ten digits reach 9999999999 at most,
            // which fits 64 bits.
            if (digits++ < longestParameter)
                value = value * 10 + (m_rtf.at(m_position) - '0');
            ++m_position;
        }
        // A minus sign without digits is no parameter: in \tab-x the position goes back and "-x"
        // is text.
        if (digits > 0)
            parameter = negative ? -value : value;
        else
            m_position = numberStart;
        // One space ends the word and belongs to it; a second one is text.
        if (m_position < m_rtf.size() && m_rtf.at(m_position) == ' ')
            ++m_position;

        // \bin is followed by that many bytes of raw data, which may hold anything, braces too.
        if (word == "bin") {
            // Comes before the fallback test, since the raw bytes must be jumped over even there.
            // The length is held between 0 and the bytes that remain.
            flush();
            const qint64 length = std::max<qint64>(parameter.value_or(0), 0);
            m_position += qsizetype(std::min<qint64>(length, m_rtf.size() - m_position));
            return;
        }
        // A whole control word, with its parameter and space, counts as one fallback character and
        // has no other effect.
        if (fallbackTaken())
            return;
        if (word.size() > longestWord)
            return;
        if (word == "u") {
            if (parameter)
                unicodeCharacter(*parameter);
            return;
        }
        if (word == "uc") {
            if (parameter && !m_groups.isEmpty())
                m_groups.last().fallbackLength = std::max<qint64>(*parameter, 0);
            return;
        }
        if (word == "ansicpg") {
            if (parameter)
                setCodePage(*parameter);
            return;
        }
        if (isSkippedDestination(word)) {
            if (!m_groups.isEmpty())
                m_groups.last().skipped = true;
            return;
        }
        if (const char16_t c = characterOfWord(word))
            character(c);
    }

    void unicodeCharacter(qint64 code)
    {
        // The parameter is a signed 16-bit number: characters above 32767 are written negative.
        if (code < 0)
            code += 65536;
        if (code > 0 && code <= 0xFFFF)
            character(char16_t(code));
        else
            flush();
        m_fallbackToSkip = m_groups.isEmpty() ? 1 : m_groups.last().fallbackLength;
    }

    void setCodePage(qint64 codePage)
    {
        // Bytes gathered so far belong to the old code page and are decoded before it goes.
        flush();
        m_decoder.reset();
        if (codePage <= 0 || codePage > std::numeric_limits<int>::max() || codePage == defaultCodePage)
            return;
        const QByteArray name = encodingName(int(codePage));
        if (name.isEmpty())
            return;
        auto decoder = std::make_unique<QStringDecoder>(name.constData(), QStringDecoder::Flag::Stateless);
        if (!decoder->isValid())
            return;
        m_decoder = std::move(decoder);
    }

    // The bytes of text read so far, decoded together: in some code pages one character takes two.
    void flush()
    {
        if (m_pending.isEmpty())
            return;
        // Without a decoder the default code page applies.
        m_text += m_decoder ? m_decoder->decode(m_pending) : windows1252(m_pending);
        m_pending.clear();
    }

    // Only a view: the caller's bytes must outlive the reader.
    QByteArrayView m_rtf;
    qsizetype m_position = 0;
    QList<Group> m_groups;
    int m_deeperGroups = 0;
    qint64 m_fallbackToSkip = 0;
    std::unique_ptr<QStringDecoder> m_decoder;
    QByteArray m_pending;
    QString m_text;
    bool m_finished = false;
};

} // namespace

std::optional<QString> VLRichTextReader::plainText(const QByteArray &rtf)
{
    qsizetype start = 0;
    while (start < rtf.size() && (rtf.at(start) == ' ' || rtf.at(start) == '\t' || rtf.at(start) == '\r'
               || rtf.at(start) == '\n'))
        ++start;
    // No value means the data is not RTF; an RTF document without text gives an empty string
    // instead.
    if (!QByteArrayView(rtf).sliced(start).startsWith("{\\rtf"))
        return std::nullopt;
    // Reading starts at the opening brace itself, so that it becomes the outermost group; text
    // outside a group is skipped.
    return Reader(rtf).read(start);
}
