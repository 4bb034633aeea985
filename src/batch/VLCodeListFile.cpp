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
    return textFromData(data);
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
