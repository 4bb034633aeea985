#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The music players mounted on this computer: the volumes whose root holds "iPod_Control". The
// volumes are the system's mounted file systems, in the order it lists them, unless the
// environment variable VELLUMO_MUSIC_PLAYER_VOLUMES names folders (joined by ":"), which then
// stand for the volumes, so that a person or a test can use a folder as a player.
namespace VLMusicPlayerVolumes {

struct Player
{
    // The volume's root, and its last path component.
    QString path;
    QString name;

    bool operator==(const Player &other) const = default;
};

extern const char environmentVariable[];

// The roots of the mounted volumes, or of the folders the environment names.
QStringList volumePaths();
// The players among the volumes, in their order.
QList<Player> players(const QStringList &volumes = volumePaths());

// The player's "Notes" folder, "Photos" folder and icon file, whether they exist or not.
QString notesPath(const QString &playerPath);
QString photosPath(const QString &playerPath);
QString iconPath(const QString &playerPath);

} // namespace VLMusicPlayerVolumes
