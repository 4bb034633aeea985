/*
 * Ties a cover record to its picture file: the stored name is joined to a folder chosen by whether
 * the record has a permanent id, and the bytes read there are cached per object. Cloning copies
 * the record alone, so the caller must supply a file under the new name, as VLItem::clone() does.
 */
#include "model/VLImage.h"

#include <QFileInfo>

#include "model/VLManagedObjectContext.h"
#include "model/VLOid.h"
#include "platform/VLPlainFile.h"

const QString VLImage::filenameKey = QStringLiteral("filename");

namespace {

const QStringList clonedKeys = {QStringLiteral("format"), QStringLiteral("width"), QStringLiteral("height"),
    QStringLiteral("size"), QStringLiteral("url"), QStringLiteral("userFlag")};

} // namespace

QString VLImage::filename() const
{
    return storedValue(filenameKey).toString();
}

QString VLImage::path() const
{
    const QString name = filename();
    const auto *library = dynamic_cast<const VLManagedObjectContext *>(context());
    // A name read from a store names a file only when it cannot lead out of the library's folders.
    if (name.isNull() || !library || !VLManagedObjectContext::isImageFileName(name))
        return {};
    // A save can change this choice, so ask for the path again afterwards instead of keeping it.
    const QString folder = hasBeenSaved() ? library->imageFolderPath() : library->ensureStagingFolder();
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + name;
}

QByteArray VLImage::imageData()
{
    // Empty bytes count as not read yet, so an empty file is read at every call.
    if (m_cachedImageData.isEmpty())
        m_cachedImageData = VLPlainFile::contents(path());
    return m_cachedImageData;
}

QByteArray VLImage::imageDataUncached() const
{
    return m_cachedImageData.isEmpty() ? VLPlainFile::contents(path()) : m_cachedImageData;
}

bool VLImage::hasBeenSaved() const
{
    return hasPermanentId();
}

VLImage *VLImage::clone(VLObjectContext *target) const
{
    if (!target)
        return nullptr;
    auto *copy = target->insertNewObject<VLImage>(entityName());
    if (!copy)
        return nullptr;
    for (const QString &key : clonedKeys)
        copy->setStoredValue(key, storedValue(key));
    // Only the part after the last dot is kept: "a.b.jpg" gives "jpg".
    const QString extension = QFileInfo(filename()).suffix();
    copy->setStoredValue(
        filenameKey, extension.isEmpty() ? VLOid::uuid() : VLOid::uuid() + QLatin1Char('.') + extension);
    return copy;
}
