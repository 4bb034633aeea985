#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <gtest/gtest.h>

#include "platform/store/VLSqliteDatabase.h"

// SQLite stores and files written for a test, and a folder's whole content, to tell that nothing in
// it changed.
namespace StoreFiles {

enum class Journal { Rollback, WriteAheadLog };

// A store of the script's tables and rows.
inline void writeStore(const QString &path, const QString &script, Journal journal = Journal::Rollback)
{
    QDir().mkpath(QFileInfo(path).path());
    VLSqliteDatabase database;
    ASSERT_TRUE(database.open(path)) << database.lastError().toStdString();
    if (journal == Journal::WriteAheadLog) {
        ASSERT_TRUE(database.execute(QStringLiteral("PRAGMA journal_mode = WAL")));
    }
    ASSERT_TRUE(database.execute(script)) << database.lastError().toStdString();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file under a folder with its bytes, to tell that nothing in it changed.
inline QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir()) {
            const QMap<QString, QByteArray> inner = snapshot(info.filePath());
            for (auto file = inner.cbegin(); file != inner.cend(); ++file)
                files.insert(info.fileName() + u'/' + file.key(), file.value());
        } else {
            QFile file(info.filePath());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files.insert(info.fileName(), file.readAll());
        }
    }
    return files;
}

} // namespace StoreFiles
