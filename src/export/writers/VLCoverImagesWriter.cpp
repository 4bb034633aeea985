/*
 * Looks up the item of each oid, loads its cover as an image and adds it to the folder that
 * writeFolder supplies to the lambda. The extension serves both as the ending of the file name and
 * as the format handed to writeImage.
 */
#include "export/writers/VLCoverImagesWriter.h"

#include "document/VLDocument.h"
#include "export/writers/VLExportImage.h"
#include "export/writers/VLImageNamer.h"
#include "model/VLItem.h"

namespace {

const QString coverKeypath = QStringLiteral("largestImageAvailable");

} // namespace

VLCoverImagesWriter::VLCoverImagesWriter(const QByteArray &extension, VLExportFolder::Existing existing)
    : m_extension(extension)
    , m_existing(existing)
{
}

bool VLCoverImagesWriter::write(const VLDocument &document, const QStringList &oids, const QString &destination,
    QString *error)
{
    return writeFolder(
        destination, m_existing,
        [&](VLExportFolder &folder) {
            VLImageNamer namer(document.itemCodeTypes());
            for (const QString &oid : oids) {
                const VLItem *item = document.itemForOid(oid);
                if (!item)
                    continue;
                const QImage image = VLExportImage::imageForItem(*item, coverKeypath);
                if (image.isNull())
                    continue;
                const QString name = namer.nameFor(*item) + QLatin1Char('.') + QString::fromLatin1(m_extension);
                // The lambda returns nothing, so after a picture that was not written it simply
                // stops; the remaining oids are not tried.
                if (!folder.writeImage(name, image, m_extension))
                    break;
            }
        },
        error);
}
