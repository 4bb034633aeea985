#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A home folder of the test's own: HOME points into a temporary folder while it lives and is put
// back afterwards. (The tests' standard paths lie in the hidden ".qttest" inside it.)
class LibraryHome
{
    QTemporaryDir m_folder;
    QList<std::pair<const char *, QByteArray>> m_saved;
    QList<const char *> m_unset;

    void set(const char *name, const QString &value)
    {
        if (qEnvironmentVariableIsSet(name))
            m_saved.append({name, qgetenv(name)});
        else
            m_unset.append(name);
        qputenv(name, value.toUtf8());
    }

public:
    LibraryHome() { set("HOME", m_folder.path()); }
    ~LibraryHome()
    {
        for (const auto &[name, value] : m_saved)
            qputenv(name, value);
        for (const char *name : m_unset)
            qunsetenv(name);
    }

    QString path() const { return m_folder.path(); }
    QString filePath(const QString &relative) const { return m_folder.filePath(relative); }

    // A package folder with a store file whose modification time is the given one, when valid.
    QString makePackage(const QString &relative, const QDateTime &modified = {}) const
    {
        const QString package = filePath(relative);
        EXPECT_TRUE(QDir().mkpath(package));
        QFile store(QDir(package).filePath(QStringLiteral("data.sql")));
        EXPECT_TRUE(store.open(QIODevice::WriteOnly));
        if (modified.isValid()) {
            EXPECT_TRUE(store.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        return package;
    }
    void makeFolder(const QString &relative) const { EXPECT_TRUE(QDir().mkpath(filePath(relative))); }
};
