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

// What the scanner gives: the header's fields and the data rows, or where a quoted field opened
// that never closed.
struct Scan
{
    QStringList header;
    QList<VLDelimitedTextReader::DataRow> rows;
    qsizetype unclosedQuoteLine = 0;
};

// A field of a data line as its value: surrounding quotes removed, doubled quotes made single.
// Nothing for an empty field or one of exactly two quotes.
std::optional<QString> fieldValue(QString field)
{
    static const QString twoQuotes = QStringLiteral("\"\"");
    if (field.isEmpty() || field == twoQuotes)
        return std::nullopt;
    if (field.size() >= 2 && field.front() == kQuote && field.back() == kQuote)
        field = field.sliced(1, field.size() - 2);
    if (field.contains(twoQuotes))
        field.replace(twoQuotes, QString(kQuote));
    // Control characters other than tab and line breaks have no place in an item's text.
    return VLCategory::stringByStrippingNonXMLCharacters(field);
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
    const QStringList &header, const std::vector<qsizetype> &order, QStringList &line)
{
    VLDelimitedTextReader::DataRow row;
    row.reserve(std::min(header.size(), line.size()));
    for (const qsizetype j : order) {
        if (j >= line.size())
            continue;
        if (std::optional<QString> value = fieldValue(std::move(line[j])))
            row.insertLast(header.at(j), std::move(*value));
    }
    return row;
}

// Cuts the text into fields with the four states of the scanner: 0 at the start of a field, 1 in
// an unquoted field, 2 just after a quote in a quoted field, 3 in a quoted field. Every line
// ending counts as one, a CR LF pair too; inside a quoted field it is kept as one "\n". The end of
// the text ends the last line once more, so a text with and without a final line break scan alike.
Scan scan(const QString &text, QChar delimiter)
{
    Scan result;
    bool haveHeader = false;
    std::vector<qsizetype> order;
    // A field is taken from the text in one piece where it can be: only a line break inside quotes
    // makes it differ from its run of the text, so `buffer` holds what came before such a break and
    // the run starts after it.
    QString buffer;
    qsizetype runStart = 0;
    QStringList line;
    int state = 0;
    qsizetype lineNumber = 1;
    qsizetype quoteLine = 0;

    const auto endField = [&](qsizetype end) {
        const QStringView run = QStringView(text).sliced(runStart, end - runStart);
        if (buffer.isEmpty()) {
            line.append(run.toString());
        } else {
            buffer.append(run);
            line.append(std::move(buffer));
            buffer = QString();
        }
    };
    const auto endLine = [&](qsizetype end) {
        endField(end);
        if (!haveHeader) {
            result.header = line;
            order = fieldOrder(result.header);
            haveHeader = true;
        } else {
            VLDelimitedTextReader::DataRow row = dataRow(result.header, order, line);
            if (!row.isEmpty())
                result.rows.append(std::move(row));
        }
        line.clear();
    };

    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar character = text.at(i);
        if (VLCategory::isLineEnding(character)) {
            const qsizetype end = i;
            if (character == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
                ++i;
            ++lineNumber;
            if (state == 3) {
                buffer.append(QStringView(text).sliced(runStart, end - runStart));
                buffer.append(u'\n');
            } else {
                endLine(end);
                state = 0;
            }
            runStart = i + 1;
        } else if (character == kQuote) {
            if (state == 0)
                quoteLine = lineNumber;
            state = state == 0 || state == 2 ? 3 : (state == 3 ? 2 : 1);
        } else if (character == delimiter && state != 3) {
            endField(i);
            runStart = i + 1;
            state = 0;
        } else {
            state = state == 0 ? 1 : (state == 2 ? 3 : state);
        }
    }
    if (state == 3) {
        result.header.clear();
        result.rows.clear();
        result.unclosedQuoteLine = quoteLine;
    } else {
        endLine(size);
    }
    return result;
}

} // namespace

VLDelimitedTextReader::DataRow::DataRow(std::initializer_list<Field> fields)
{
    m_fields.reserve(qsizetype(fields.size()));
    for (const Field &field : fields)
        insert(field.first, field.second);
}

bool VLDelimitedTextReader::DataRow::isBefore(const Field &held, const QString &field)
{
    return held.first < field;
}

void VLDelimitedTextReader::DataRow::insert(const QString &field, QString text)
{
    const auto place = std::lower_bound(m_fields.begin(), m_fields.end(), field, isBefore);
    if (place != m_fields.end() && place->first == field)
        place->second = std::move(text);
    else
        m_fields.insert(place, {field, std::move(text)});
}

void VLDelimitedTextReader::DataRow::insertLast(const QString &field, QString text)
{
    Q_ASSERT(m_fields.isEmpty() || !(field < m_fields.constLast().first));
    if (!m_fields.isEmpty() && m_fields.constLast().first == field)
        m_fields.last().second = std::move(text);
    else
        m_fields.append({field, std::move(text)});
}

VLDelimitedTextReader::DataRow::const_iterator VLDelimitedTextReader::DataRow::constFind(const QString &field) const
{
    const auto place = std::lower_bound(m_fields.cbegin(), m_fields.cend(), field, isBefore);
    return const_iterator(place != m_fields.cend() && place->first == field ? place : m_fields.cend());
}

qint64 VLDelimitedTextReader::sizeLimit()
{
    return g_sizeLimit;
}

void VLDelimitedTextReader::setSizeLimit(qint64 bytes)
{
    g_sizeLimit = bytes > 0 ? bytes : kDefaultSizeLimit;
}

VLDelimitedTextReader::Outcome VLDelimitedTextReader::readFile(const QString &path, const QStringList &toColumns)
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
    return read(bytes, toColumns, fileName);
}

VLDelimitedTextReader::Outcome VLDelimitedTextReader::read(
    const QByteArray &bytes, const QStringList &toColumns, const QString &fileName)
{
    if (bytes.size() > sizeLimit())
        return {std::nullopt, tooLarge(fileName)};
    if (bytes.isEmpty())
        return {std::nullopt, refusal(fileName, reason("it is empty"))};
    const std::optional<QString> text = decode(bytes);
    if (!text)
        return {std::nullopt, refusal(fileName, reason("it is not a text file"))};
    if (text->isEmpty())
        return {std::nullopt, refusal(fileName, reason("it is empty"))};
    if (!VLCategory::containsNonWhitespace(*text))
        return {std::nullopt, refusal(fileName, reason("it holds only blank lines"))};

    const qsizetype firstLineEnd
        = std::find_if(text->cbegin(), text->cend(), VLCategory::isLineEnding) - text->cbegin();
    const QStringView firstLine = QStringView(*text).first(firstLineEnd);
    const QChar delimiter = firstLine.contains(kTab) || !firstLine.contains(kComma) ? kTab : kComma;

    Scan scanned = scan(*text, delimiter);
    if (scanned.unclosedQuoteLine > 0) {
        const QString quote
            = VLLocalizedString(QStringLiteral("line %1 opens a quoted field that is never closed"), kMessagesTable)
                  .arg(scanned.unclosedQuoteLine);
        return {std::nullopt, refusal(fileName, quote)};
    }

    Table table;
    table.delimiter = QString(delimiter);
    const QString defaultTitle = VLLocalizedString(QStringLiteral("ISBN"));
    for (const QString &header : std::as_const(scanned.header)) {
        const std::optional<QString> title = matchingTitle(header, toColumns);
        table.keyDicts.append(Mapping {title.has_value(), header, title.value_or(defaultTitle), QVariant()});
    }
    table.rows = std::move(scanned.rows);
    return {std::move(table), QString()};
}

std::optional<QString> VLDelimitedTextReader::decode(const QByteArray &bytes)
{
    static const QByteArray utf8Mark("\xEF\xBB\xBF");
    static const QByteArray utf16LittleMark("\xFF\xFE");
    static const QByteArray utf16BigMark("\xFE\xFF");

    std::optional<QString> text;
    if (bytes.startsWith(utf8Mark)) {
        text = strictlyDecoded(QByteArrayView(bytes).sliced(utf8Mark.size()),
            QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless));
    } else if (bytes.startsWith(utf16LittleMark) || bytes.startsWith(utf16BigMark)) {
        const QByteArrayView body = QByteArrayView(bytes).sliced(2);
        if (body.size() % 2 != 0)
            return std::nullopt;
        text = strictlyDecoded(body,
            QStringDecoder(bytes.startsWith(utf16LittleMark) ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                QStringDecoder::Flag::Stateless));
    } else {
        if (bytes.contains('\0'))
            return std::nullopt;
        text = strictlyDecoded(bytes, QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless));
        if (!text) {
            if (VLCategory::holdsUndefinedWindows1252Byte(bytes))
                return std::nullopt;
            text = strictlyDecoded(bytes, QStringDecoder("windows-1252", QStringDecoder::Flag::Stateless));
        }
    }
    // Qt's UTF-16 decoder lets a lone surrogate through; such a text was never written by a program.
    if (!text || text->contains(QChar(u'\0')) || !text->isValidUtf16())
        return std::nullopt;
    return text;
}

std::optional<QString> VLDelimitedTextReader::matchingTitle(const QString &header, const QStringList &toColumns)
{
    const QString field = header.toLower();
    for (const QString &title : toColumns) {
        const QString target = title.toLower();
        if (target == field || (!field.isEmpty() && target.contains(field))
            || (!target.isEmpty() && field.contains(target)))
            return title;
    }
    return std::nullopt;
}
