#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

#include "export/writers/VLExportFolder.h"

class VLDocument;

// One export format: writes the chosen items of a library to the destination the user chose,
// whole or not at all. A writer holds the options of its format, given when it is made; the
// export sheet makes the writer of the chosen kind and has it write.
class VLExportWriter
{
public:
    virtual ~VLExportWriter() = default;

    // Writes the items of the oids, in their order (an oid without an item is left out), to the
    // destination: a file, or a folder made there. False with the reason, for the user, when it
    // could not; what stood at the destination is then as it was.
    virtual bool write(const VLDocument &document, const QStringList &oids, const QString &destination,
        QString *error = nullptr)
        = 0;

    // Replaces the file's contents in one step (QSaveFile); false with the reason.
    static bool saveFile(const QByteArray &data, const QString &path, QString *error = nullptr);
    // Makes the folder at the destination through VLExportFolder: fill writes into it, and the
    // folder takes the destination's place only when everything went well.
    static bool writeFolder(const QString &destination, VLExportFolder::Existing existing,
        const std::function<void(VLExportFolder &folder)> &fill, QString *error = nullptr);
};
