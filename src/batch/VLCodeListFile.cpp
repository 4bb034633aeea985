#include "batch/VLCodeListFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringDecoder>
#include <algorithm>

#include "foundation/StringCategory.h"

bool VLCodeListFile::isCodeListFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        return false;
    const QString extension = info.suffix();
    if (extension == QLatin1String("txt") || extension == QLatin1String("text"))
        return true;
    if (!extension.trimmed().isEmpty())
        return false;
    // A file without an extension says what it holds only through its contents.
    return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchContent).inherits(QStringLiteral("text/plain"));
}

std::optional<QString> VLCodeListFile::readText(const QString &path)
{
    const std::optional<QByteArray> data = readData(path);
    return data ? textFromData(*data) : std::nullopt;
}

std::optional<VLCodeListFile::Lines> VLCodeListFile::readLines(const QString &path)
{
    const std::optional<QByteArray> data = readData(path);
    return data ? linesOfData(*data) : std::nullopt;
}

std::optional<QByteArray> VLCodeListFile::readData(const QString &path)
{
    if (!isCodeListFile(path))
        return std::nullopt;
    QFile file(path);
    // Checked on the open file too, so that a file that grew after the test is still refused
    // before it is read.
    if (QFileInfo(path).size() > sizeLimit || !file.open(QIODevice::ReadOnly) || file.size() > sizeLimit)
        return std::nullopt;
    // A buffer of the file's size rather than of the limit, which would be taken and given back
    // whole for every list. The byte past that size shows a file still growing; the rest of it
    // is then read up to the limit.
    const qint64 expected = std::min(file.size(), sizeLimit);
    QByteArray data = file.read(expected + 1);
    if (data.size() > expected)
        data.append(file.read(sizeLimit + 1 - data.size()));
    if (data.size() > sizeLimit)
        return std::nullopt;
    return data;
}

std::optional<QStringList> VLCodeListFile::read(const QString &path)
{
    const std::optional<QString> text = readText(path);
    if (!text)
        return std::nullopt;
    return VLCategory::componentsSeparatedByLineSeparators(*text);
}

std::optional<QString> VLCodeListFile::textFromData(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError() || text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QStringList> VLCodeListFile::linesFromData(const QByteArray &data)
{
    const std::optional<QString> text = textFromData(data);
    if (!text)
        return std::nullopt;
    return VLCategory::componentsSeparatedByLineSeparators(*text);
}

std::optional<VLCodeListFile::Lines> VLCodeListFile::linesOfData(const QByteArray &data)
{
    // The whole is taken or refused before a line is given, as its text would be, without being
    // decoded twice: bytes that are not UTF-8, or whose text is empty (none, or a byte order mark
    // alone, which decoding drops), give nothing.
    if (data.isEmpty() || data == "\xEF\xBB\xBF" || !QByteArrayView(data).isValidUtf8())
        return std::nullopt;
    return Lines(data);
}

VLCodeListFile::Lines::Lines(QByteArray data)
    : m_data(std::move(data))
{
}

qsizetype VLCodeListFile::Lines::expectedCount() const
{
    return std::count(m_data.cbegin(), m_data.cend(), '\n') + 1;
}

bool VLCodeListFile::Lines::decodeNextPiece()
{
    // A piece ends after a newline byte, which no other character's bytes hold, so each piece
    // is text of its own and a CR LF pair is never parted.
    constexpr qsizetype pieceSize = 16 * 1024;
    if (!m_valid || m_position >= m_data.size())
        return false;
    const qsizetype newline = m_data.indexOf('\n', m_position + pieceSize);
    const qsizetype end = newline < 0 ? m_data.size() : newline + 1;
    // Only the text's first character is read as a byte order mark; one starting a later piece
    // is text.
    QStringDecoder decoder(QStringDecoder::Utf8,
        m_position == 0 ? QStringDecoder::Flag::Stateless
                        : QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QByteArrayView piece(m_data.constData() + m_position, end - m_position);
    m_piece.resize(decoder.requiredSpace(piece.size()));
    const QChar *pieceEnd = decoder.appendToBuffer(m_piece.data(), piece);
    m_piece.resize(pieceEnd - m_piece.constData());
    m_position = end;
    m_valid = !decoder.hasError();
    return m_valid;
}

bool VLCodeListFile::Lines::next(QStringView &line)
{
    while (m_next >= m_lines.size()) {
        if (!decodeNextPiece())
            return false;
        m_lines = VLCategory::lineViews(m_piece);
        // A piece but the last ends with its newline, so its last, empty line is no line of the
        // file.
        if (m_position < m_data.size() && !m_lines.isEmpty())
            m_lines.removeLast();
        m_next = 0;
    }
    line = m_lines.at(m_next++);
    return true;
}
