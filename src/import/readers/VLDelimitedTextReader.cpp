#include "import/readers/VLDelimitedTextReader.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <algorithm>
#include <numeric>
#include <vector>

#include "foundation/DataCategory.h"
#include "foundation/StringCategory.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLXmlText.h"

namespace {

constexpr qint64 kDefaultSizeLimit = qint64(256) * 1024 * 1024;
qint64 g_sizeLimit = kDefaultSizeLimit;

const QString kMessagesTable = QStringLiteral("Import");
const QChar kQuote = u'"';
const QChar kTab = u'\t';
const QChar kComma = u',';

QString refusal(const QString &fileName, const QString &reason)
{
    return VLLocalizedString(QStringLiteral("The file \u201c%1\u201d cannot be imported: %2."), kMessagesTable)
        .arg(fileName, reason);
}

QString reason(const char *text)
{
    return VLLocalizedString(QString::fromLatin1(text), kMessagesTable);
}

QString tooLarge(const QString &fileName)
{
    const QString limit = QLocale().formattedDataSize(g_sizeLimit, 0, QLocale::DataSizeTraditionalFormat);
    return refusal(fileName,
        VLLocalizedString(QStringLiteral("it is larger than %1, the largest file that can be imported"), kMessagesTable)
            .arg(limit));
}

// Decodes the whole of the bytes, or nothing when one of them does not belong to the encoding.
std::optional<QString> strictlyDecoded(QByteArrayView bytes, QStringDecoder decoder)
{
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    decoder.decode(QByteArrayView()); // an incomplete sequence at the end is an error too
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// How far a text's bytes are UTF-8: the characters written in more than one byte, the bytes that
// belong to no character, and the lines those bytes stand in.
struct Utf8Survey
{
    qsizetype multibyteCharacters = 0;
    qsizetype strayBytes = 0;
    qsizetype strayLines = 0;

    bool isValid() const { return strayBytes == 0; }
    // A few stray bytes among many characters: a UTF-8 file with a slip in it, not a file of
    // another encoding, whose letters beyond ASCII would all be stray.
    bool isMostlyValid() const { return strayBytes < multibyteCharacters; }
};

// The length of the UTF-8 sequence at the start of the bytes; 0 when they begin with a stray byte
// (a lone continuation byte, an overlong form, a surrogate, beyond U+10FFFF, or cut short).
qsizetype utf8SequenceLength(QByteArrayView bytes)
{
    const auto byte = [&bytes](qsizetype at) { return quint8(bytes.at(at)); };
    const quint8 lead = byte(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    quint8 low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (qsizetype at = 2; at < length; ++at) {
        if (byte(at) < 0x80 || byte(at) > 0xBF)
            return 0;
    }
    return length;
}

Utf8Survey surveyUtf8(QByteArrayView bytes)
{
    Utf8Survey survey;
    qsizetype line = 0;
    qsizetype lastStrayLine = -1;
    for (qsizetype at = 0; at < bytes.size();) {
        const char byte = bytes.at(at);
        if (byte == '\n' || (byte == '\r' && (at + 1 == bytes.size() || bytes.at(at + 1) != '\n')))
            ++line;
        const qsizetype length = utf8SequenceLength(bytes.sliced(at));
        if (length == 0) {
            ++survey.strayBytes;
            if (line != lastStrayLine)
                ++survey.strayLines;
            lastStrayLine = line;
            ++at;
            continue;
        }
        if (length > 1)
            ++survey.multibyteCharacters;
        at += length;
    }
    return survey;
}

// The UTF-8 text of the bytes, when they are UTF-8 but for a few stray bytes (each read as
// U+FFFD); nothing otherwise.
std::optional<VLDelimitedTextReader::Decoded> utf8Text(QByteArrayView bytes)
{
    const Utf8Survey survey = surveyUtf8(bytes);
    if (!survey.isValid() && !survey.isMostlyValid())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return VLDelimitedTextReader::Decoded {decoder.decode(bytes), survey.strayLines};
}

// What the scanner gives: the header's fields and the data rows, or where a quoted field opened
// that never closed.
struct Scan
{
    QStringList header;
    QList<VLDelimitedTextReader::DataRow> rows;
    qsizetype unclosedQuoteLine = 0;
};

// A field as it stands in the text: from its first character up to its end.
struct RawField
{
    qsizetype from = 0;
    qsizetype to = 0;
};

// A field's text with each line break in it (CR LF as one) made one "\n", as a quoted field that
// spans lines reads.
QString withPlainLineBreaks(QStringView field)
{
    QString text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (!VLCategory::isLineEnding(field.at(i))) {
            text.append(field.at(i));
            continue;
        }
        if (field.at(i) == u'\r' && i + 1 < field.size() && field.at(i + 1) == u'\n')
            ++i;
        text.append(u'\n');
    }
    return text;
}

// A field of a data line as its value: surrounding quotes removed, doubled quotes made single,
// line breaks made "\n". The value is written over the field's own text, which it never outgrows,
// and its length answered; nothing for an empty field or one of exactly two quotes.
std::optional<qsizetype> valueInPlace(QChar *text, RawField field)
{
    qsizetype from = field.from;
    qsizetype to = field.to;
    const qsizetype size = to - from;
    if (size == 0 || (size == 2 && text[from] == kQuote && text[from + 1] == kQuote))
        return std::nullopt;
    if (size >= 2 && text[from] == kQuote && text[to - 1] == kQuote) {
        ++from;
        --to;
    }
    qsizetype out = field.from;
    for (qsizetype i = from; i < to; ++i) {
        QChar character = text[i];
        if (character == kQuote && i + 1 < to && text[i + 1] == kQuote) {
            ++i;
        } else if (VLCategory::isLineEnding(character)) {
            if (character == u'\r' && i + 1 < to && text[i + 1] == u'\n')
                ++i;
            character = u'\n';
        } else if (!character.isSurrogate() && !VLXmlText::isCarriableCharacter(character.unicode())) {
            // Control characters other than tab and line breaks have no place in an item's text.
            continue;
        }
        text[out++] = character;
    }
    return out - field.from;
}

// The places of the header's fields in the order of their names, a repeated name's places in the
// header's order: a data line's fields taken in this order come sorted, each after the last.
std::vector<qsizetype> fieldOrder(const QStringList &header)
{
    std::vector<qsizetype> order(std::size_t(header.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(
        order.begin(), order.end(), [&header](qsizetype a, qsizetype b) { return header.at(a) < header.at(b); });
    return order;
}

VLDelimitedTextReader::DataRow dataRow(
    QChar *text, const QStringList &header, const std::vector<qsizetype> &order, const QList<RawField> &line)
{
    VLDelimitedTextReader::DataRow row;
    row.reserve(std::min(header.size(), line.size()));
    for (const qsizetype j : order) {
        if (j >= line.size())
            continue;
        if (const std::optional<qsizetype> size = valueInPlace(text, line.at(j)))
            row.insertLast(header.at(j), line.at(j).from, *size);
    }
    return row;
}

// Cuts the text into fields with the four states of the scanner: 0 at the start of a field, 1 in
// an unquoted field, 2 just after a quote in a quoted field, 3 in a quoted field. Every line
// ending counts as one, a CR LF pair too; inside a quoted field it is kept as one "\n". The end of
// the text ends the last line once more, so a text with and without a final line break scan alike.
// Each value is written over its field in the text, and the rows share the text so changed.
Scan scan(QString &text, QChar delimiter)
{
    Scan result;
    bool haveHeader = false;
    std::vector<qsizetype> order;
    QChar *const characters = text.data();
    QList<RawField> line;
    qsizetype fieldStart = 0;
    int state = 0;
    qsizetype lineNumber = 1;
    qsizetype quoteLine = 0;

    const auto endField = [&](qsizetype end) { line.append({fieldStart, end}); };
    const auto endLine = [&](qsizetype end) {
        endField(end);
        if (!haveHeader) {
            for (const RawField &field : std::as_const(line))
                result.header.append(withPlainLineBreaks(QStringView(text).sliced(field.from, field.to - field.from)));
            order = fieldOrder(result.header);
            haveHeader = true;
        } else if (VLDelimitedTextReader::DataRow row = dataRow(characters, result.header, order, line);
                   !row.isEmpty()) {
            result.rows.append(std::move(row));
        }
        line.clear();
    };

    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar character = characters[i];
        if (VLCategory::isLineEnding(character)) {
            const qsizetype end = i;
            if (character == u'\r' && i + 1 < size && characters[i + 1] == u'\n')
                ++i;
            ++lineNumber;
            if (state != 3) {
                endLine(end);
                state = 0;
                fieldStart = i + 1;
            }
        } else if (character == kQuote) {
            if (state == 0)
                quoteLine = lineNumber;
            state = state == 0 || state == 2 ? 3 : (state == 3 ? 2 : 1);
        } else if (character == delimiter && state != 3) {
            endField(i);
            fieldStart = i + 1;
            state = 0;
        } else {
            state = state == 0 ? 1 : (state == 2 ? 3 : state);
        }
    }
    if (state == 3) {
        result.header.clear();
        result.rows.clear();
        result.unclosedQuoteLine = quoteLine;
        return result;
    }
    endLine(size);
    for (VLDelimitedTextReader::DataRow &row : result.rows)
        row.shareText(text);
    return result;
}

} // namespace

VLDelimitedTextReader::DataRow::DataRow(std::initializer_list<Field> fields)
{
    m_fields.reserve(qsizetype(fields.size()));
    for (const Field &field : fields)
        insert(field.first, field.second);
}

bool VLDelimitedTextReader::DataRow::isBefore(const Span &held, const QString &field)
{
    return held.field < field;
}

void VLDelimitedTextReader::DataRow::insert(const QString &field, const QString &text)
{
    const Span span {field, m_text.size(), text.size()};
    m_text.append(text);
    const auto place = std::lower_bound(m_fields.begin(), m_fields.end(), field, isBefore);
    if (place != m_fields.end() && place->field == field)
        *place = span;
    else
        m_fields.insert(place, span);
}

void VLDelimitedTextReader::DataRow::insertLast(const QString &field, qsizetype from, qsizetype size)
{
    Q_ASSERT(m_fields.isEmpty() || !(field < m_fields.constLast().field));
    if (!m_fields.isEmpty() && m_fields.constLast().field == field)
        m_fields.last() = {field, from, size};
    else
        m_fields.append({field, from, size});
}

VLDelimitedTextReader::DataRow::const_iterator VLDelimitedTextReader::DataRow::constFind(const QString &field) const
{
    const auto place = std::lower_bound(m_fields.cbegin(), m_fields.cend(), field, isBefore);
    return const_iterator(place != m_fields.cend() && place->field == field ? place : m_fields.cend(), &m_text);
}

bool VLDelimitedTextReader::DataRow::operator==(const DataRow &other) const
{
    if (size() != other.size())
        return false;
    for (auto one = cbegin(), another = other.cbegin(); one != cend(); ++one, ++another) {
        if (one.key() != another.key() || one.view() != another.view())
            return false;
    }
    return true;
}

qint64 VLDelimitedTextReader::sizeLimit()
{
    return g_sizeLimit;
}

void VLDelimitedTextReader::setSizeLimit(qint64 bytes)
{
    g_sizeLimit = bytes > 0 ? bytes : kDefaultSizeLimit;
}

VLDelimitedTextReader::Outcome VLDelimitedTextReader::readFile(
    const QString &path, const QStringList &toColumns, const HeaderTitles &ownHeaders)
{
    const QString fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return {std::nullopt, refusal(fileName, reason("it cannot be read"))};
    // Checked on the open file, so that a file that grew since it was chosen is still refused
    // before it is read.
    if (file.size() > sizeLimit())
        return {std::nullopt, tooLarge(fileName)};
    // Read as far as the file goes, not into a buffer of the largest size allowed, which read()
    // would reserve whole; one byte past the limit tells a file that grew too large since.
    QByteArray bytes;
    bytes.reserve(std::min(file.size(), sizeLimit()) + 1);
    while (bytes.size() <= sizeLimit()) {
        const QByteArray chunk = file.read(std::min<qint64>(1 << 20, sizeLimit() + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, refusal(fileName, reason("it cannot be read"))};
    return read(std::move(bytes), toColumns, fileName, ownHeaders);
}

VLDelimitedTextReader::Outcome VLDelimitedTextReader::read(
    QByteArray bytes, const QStringList &toColumns, const QString &fileName, const HeaderTitles &ownHeaders)
{
    if (bytes.size() > sizeLimit())
        return {std::nullopt, tooLarge(fileName)};
    if (bytes.isEmpty())
        return {std::nullopt, refusal(fileName, reason("it is empty"))};
    std::optional<Decoded> decoded = decode(bytes);
    bytes = QByteArray();
    if (!decoded)
        return {std::nullopt, refusal(fileName, reason("it is not a text file"))};
    QString &text = decoded->text;
    if (text.isEmpty())
        return {std::nullopt, refusal(fileName, reason("it is empty"))};
    if (!VLCategory::containsNonWhitespace(text))
        return {std::nullopt, refusal(fileName, reason("it holds only blank lines"))};

    const qsizetype firstLineEnd = std::find_if(text.cbegin(), text.cend(), VLCategory::isLineEnding) - text.cbegin();
    const QStringView firstLine = QStringView(text).first(firstLineEnd);
    const QChar delimiter = firstLine.contains(kTab) || !firstLine.contains(kComma) ? kTab : kComma;

    Scan scanned = scan(text, delimiter);
    if (scanned.unclosedQuoteLine > 0) {
        const QString quote
            = VLLocalizedString(QStringLiteral("line %1 opens a quoted field that is never closed"), kMessagesTable)
                  .arg(scanned.unclosedQuoteLine);
        return {std::nullopt, refusal(fileName, quote)};
    }

    Table table;
    table.delimiter = QString(delimiter);
    table.replacedLines = decoded->replacedLines;
    const QString defaultTitle = VLLocalizedString(QStringLiteral("ISBN"));
    for (const QString &header : std::as_const(scanned.header)) {
        const std::optional<QString> title = matchingTitle(header, toColumns, ownHeaders);
        table.keyDicts.append(Mapping {title.has_value(), header, title.value_or(defaultTitle), QVariant()});
    }
    table.rows = std::move(scanned.rows);
    return {std::move(table), QString()};
}

std::optional<VLDelimitedTextReader::Decoded> VLDelimitedTextReader::decode(const QByteArray &bytes)
{
    static const QByteArray utf8Mark("\xEF\xBB\xBF");
    static const QByteArray utf16LittleMark("\xFF\xFE");
    static const QByteArray utf16BigMark("\xFE\xFF");

    std::optional<Decoded> decoded;
    if (bytes.startsWith(utf8Mark)) {
        decoded = utf8Text(QByteArrayView(bytes).sliced(utf8Mark.size()));
    } else if (bytes.startsWith(utf16LittleMark) || bytes.startsWith(utf16BigMark)) {
        const QByteArrayView body = QByteArrayView(bytes).sliced(2);
        if (body.size() % 2 != 0)
            return std::nullopt;
        if (std::optional<QString> text = strictlyDecoded(body,
                QStringDecoder(bytes.startsWith(utf16LittleMark) ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                    QStringDecoder::Flag::Stateless)))
            decoded = Decoded {std::move(*text)};
    } else {
        if (bytes.contains('\0'))
            return std::nullopt;
        decoded = utf8Text(bytes);
        if (!decoded) {
            if (VLCategory::holdsUndefinedWindows1252Byte(bytes))
                return std::nullopt;
            if (std::optional<QString> text
                = strictlyDecoded(bytes, QStringDecoder("windows-1252", QStringDecoder::Flag::Stateless)))
                decoded = Decoded {std::move(*text)};
        }
    }
    // Qt's UTF-16 decoder lets a lone surrogate through; such a text was never written by a program.
    if (!decoded || decoded->text.contains(QChar(u'\0')) || !decoded->text.isValidUtf16())
        return std::nullopt;
    return decoded;
}

std::optional<QString> VLDelimitedTextReader::matchingTitle(
    const QString &header, const QStringList &toColumns, const HeaderTitles &ownHeaders)
{
    // A column named as a title is that title's, even where an earlier title contains its name
    // ("Read" is not "Date Read", "Price Paid" not "Price").
    for (const QString &title : toColumns) {
        if (title.compare(header, Qt::CaseInsensitive) == 0)
            return title;
    }
    for (auto own = ownHeaders.cbegin(); own != ownHeaders.cend(); ++own) {
        if (own.key().compare(header, Qt::CaseInsensitive) == 0 && toColumns.contains(own.value()))
            return own.value();
    }
    const QString field = header.toLower();
    for (const QString &title : toColumns) {
        const QString target = title.toLower();
        if ((!field.isEmpty() && target.contains(field)) || (!target.isEmpty() && field.contains(target)))
            return title;
    }
    return std::nullopt;
}
