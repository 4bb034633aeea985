#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>
#include <sys/stat.h>

#include "platform/VLNotificationCenter.h"

namespace VLDocumentTest {

// Every file and folder under the root, hidden ones too, with the bytes of each file: equal
// snapshots mean nothing on disk changed.
inline QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> entries;
    QDirIterator entry(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entry.hasNext()) {
        const QString path = entry.next();
        QFile file(path);
        const QByteArray contents = entry.fileInfo().isDir()
            ? QByteArrayLiteral("(folder)")
            : (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
        entries.insert(QDir(root).relativeFilePath(path), contents);
    }
    return entries;
}

inline qint64 inodeOf(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? static_cast<qint64>(status.st_ino) : -1;
}

// Records the notifications of one name while it lives.
class NotificationRecorder : public QObject
{
public:
    explicit NotificationRecorder(const QString &name)
    {
        VLNotificationCenter::defaultCenter().addObserver(
            name, this, [this](const VLNotification &notification) { objects << notification.object; });
    }
    ~NotificationRecorder() override { VLNotificationCenter::defaultCenter().removeObserver(this); }

    QVariantList objects;
};

} // namespace VLDocumentTest
