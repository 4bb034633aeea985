#pragma once

#include <QByteArray>

#include "export/writers/VLExportWriter.h"

// The chosen items' covers as a folder of pictures in one format ("tiff", "jpg" or "png"), each
// named after the item's code (VLImageNamer). Items without a cover, or whose cover is no picture,
// are left out.
class VLCoverImagesWriter : public VLExportWriter
{
public:
    VLCoverImagesWriter(const QByteArray &extension, VLExportFolder::Existing existing);

    bool write(const VLDocument &document, const QStringList &oids, const QString &destination,
        QString *error = nullptr) override;

private:
    QByteArray m_extension;
    VLExportFolder::Existing m_existing;
};
