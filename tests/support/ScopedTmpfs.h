#pragma once

#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/mount.h>

// A small memory file system mounted on a folder for one test and taken away at its end, for what
// only a file system of its own shows: a full disk, a read-only disk (which even root cannot write),
// node numbers another file system also gives. Mounting needs root; where it cannot be done,
// skipReason() says why, for the test to skip with.
class ScopedTmpfs
{
public:
    enum class Access { ReadWrite, ReadOnly };

    ScopedTmpfs(const QString &folder, qint64 bytes, Access access = Access::ReadWrite)
    {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        const unsigned long readOnly = access == Access::ReadOnly ? MS_RDONLY : 0;
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs",
                MS_NOSUID | MS_NODEV | MS_NOEXEC | readOnly, options.constData())
            == 0)
            m_folder = folder;
        else
            m_reason = "no file system of its own can be mounted at " + folder.toStdString() + " ("
                + std::strerror(errno) + "; mounting needs root)";
    }
    ~ScopedTmpfs()
    {
        if (!m_folder.isEmpty())
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    ScopedTmpfs(const ScopedTmpfs &) = delete;
    ScopedTmpfs &operator=(const ScopedTmpfs &) = delete;

    bool isMounted() const { return !m_folder.isEmpty(); }
    const std::string &skipReason() const { return m_reason; }

private:
    QString m_folder;
    std::string m_reason;
};
