#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Opens a file that came with outside data (a cover in a library package made by someone else)
// for reading, but only when the path names a regular file itself: a symbolic link in its last
// component is not followed, and a device or a pipe is not read, so such data cannot make the
// program read (and later share or export) a file of the user's or block on a pipe.
class VLPlainFile
{
public:
    // Opens the file into `file` read-only; false (and `file` closed) when the path is empty, is a
    // link, is not a regular file or cannot be opened.
    static bool openForReading(QFile &file, const QString &path);
    // The whole file; nothing when it cannot be opened as above or read.
    static QByteArray contents(const QString &path);
    // Whether the path names a regular file itself: not a link (which could lead anywhere), a
    // folder, a device or a pipe.
    static bool isPlainFile(const QString &path);
};
