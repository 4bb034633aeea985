/*
 * Finds music players by looking for a marker folder at the root of each candidate volume, and
 * builds the paths used on a player. The path functions only join strings and do not touch the
 * disk.
 */
#include "export/writers/VLMusicPlayerVolumes.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

const char VLMusicPlayerVolumes::environmentVariable[] = "VELLUMO_MUSIC_PLAYER_VOLUMES";

QStringList VLMusicPlayerVolumes::volumePaths()
{
    // A variable that is set but empty counts too: it gives no volumes at all instead of the
    // mounted ones.
    if (qEnvironmentVariableIsSet(environmentVariable)) {
        QStringList folders;
        // cleanPath drops a trailing slash; with one, fileName() in players() would give an empty
        // name.
        for (const QString &folder : qEnvironmentVariable(environmentVariable).split(QLatin1Char(':')))
            if (!folder.isEmpty())
                folders.append(QDir::cleanPath(folder));
        return folders;
    }
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            roots.append(volume.rootPath());
    return roots;
}

QList<VLMusicPlayerVolumes::Player> VLMusicPlayerVolumes::players(const QStringList &volumes)
{
    QList<Player> found;
    for (const QString &volume : volumes) {
        if (QFileInfo(QDir(volume).filePath(QStringLiteral("iPod_Control"))).isDir())
            found.append({volume, QFileInfo(volume).fileName()});
    }
    return found;
}

QString VLMusicPlayerVolumes::notesPath(const QString &playerPath)
{
    return QDir(playerPath).filePath(QStringLiteral("Notes"));
}

QString VLMusicPlayerVolumes::photosPath(const QString &playerPath)
{
    return QDir(playerPath).filePath(QStringLiteral("Photos"));
}

QString VLMusicPlayerVolumes::iconPath(const QString &playerPath)
{
    return QDir(playerPath).filePath(QStringLiteral(".VolumeIcon.icns"));
}
