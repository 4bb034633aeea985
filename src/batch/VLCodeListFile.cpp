#include "batch/VLCodeListFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringDecoder>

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

std::optional<QStringList> VLCodeListFile::read(const QString &path)
{
    if (!isCodeListFile(path))
        return std::nullopt;
    QFile file(path);
    // Checked on the open file too, so that a file that grew after the test is still refused
    // before it is read.
    if (QFileInfo(path).size() > sizeLimit || !file.open(QIODevice::ReadOnly) || file.size() > sizeLimit)
        return std::nullopt;
    const QByteArray data = file.read(sizeLimit + 1);
    if (data.size() > sizeLimit)
        return std::nullopt;
    return linesFromData(data);
}

std::optional<QStringList> VLCodeListFile::linesFromData(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(data);
    if (decoder.hasError() || text.isEmpty())
        return std::nullopt;
    return VLCategory::componentsSeparatedByLineSeparators(text);
}
