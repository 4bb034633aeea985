#pragma once

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "export/VLIPodExportController.h"
#include "export/writers/VLMusicPlayerVolumes.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

namespace MusicPlayerTesting {

// Folders standing for the mounted volumes while a test runs, through the environment variable
// that replaces the system's list; the variable is as it was afterwards.
class Volumes
{
public:
    Volumes()
        : m_kept(qgetenv(VLMusicPlayerVolumes::environmentVariable))
        , m_wasSet(qEnvironmentVariableIsSet(VLMusicPlayerVolumes::environmentVariable))
    {
        use({});
    }
    ~Volumes()
    {
        if (m_wasSet)
            qputenv(VLMusicPlayerVolumes::environmentVariable, m_kept);
        else
            qunsetenv(VLMusicPlayerVolumes::environmentVariable);
    }
    Volumes(const Volumes &) = delete;
    Volumes &operator=(const Volumes &) = delete;

    // A volume folder of the name; a player ("iPod_Control" and "Notes") when asked.
    QString make(const QString &name, bool player)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        if (player) {
            EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/iPod_Control")));
            EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/Notes")));
        }
        return path;
    }
    void use(const QStringList &volumes)
    {
        qputenv(VLMusicPlayerVolumes::environmentVariable, volumes.join(QLatin1Char(':')).toLocal8Bit());
    }

private:
    QTemporaryDir m_folder;
    QByteArray m_kept;
    bool m_wasSet;
};

// The window's music-player sheet, made on first use.
inline VLIPodExportController *playerSheet(VLLibraryWindow &window)
{
    return window.sheets().sheet<VLIPodExportController>(VLSheetRegistry::iPodExportControllerName);
}

} // namespace MusicPlayerTesting
