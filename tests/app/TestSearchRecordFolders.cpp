#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/VLSearchRecordFolders.h"
#include "platform/VLPropertyList.h"

namespace {

struct SearchRecordFoldersTest : testing::Test
{
    QTemporaryDir caches;
    LibraryFolder libraries;

    QString recordFolder(const QString &name) const
    {
        return caches.filePath(QStringLiteral("Metadata/Vellumo/") + name);
    }
    // A record folder with "document.xml" holding the given bytes, or none when they are null.
    void makeRecord(const QString &name, const QByteArray &contents) const
    {
        ASSERT_TRUE(QDir().mkpath(recordFolder(name)));
        if (contents.isNull())
            return;
        QFile file(recordFolder(name) + QStringLiteral("/document.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    static QByteArray recordNaming(const QVariantMap &dictionary)
    {
        return VLPropertyList::toData(dictionary, VLPropertyList::Format::Xml);
    }
};

TEST_F(SearchRecordFoldersTest, RecordsOfLostLibrariesGoAndUnreadableOnesStay)
{
    const QString library = libraries.makeLibrary(QStringLiteral("Books"));
    const struct
    {
        QString name;
        QByteArray contents;
        bool kept;
    } cases[] = {
        {QStringLiteral("no record"), QByteArray(), false},
        {QStringLiteral("library exists"), recordNaming({{"document", library.toUtf8()}}), true},
        {QStringLiteral("library gone"), recordNaming({{"document", (library + QStringLiteral("-gone")).toUtf8()}}),
            false},
        {QStringLiteral("not a property list"), QByteArrayLiteral("<html>"), true},
        {QStringLiteral("not a dictionary"), VLPropertyList::toData(QVariantList {1}, VLPropertyList::Format::Xml),
            true},
        {QStringLiteral("no document entry"), recordNaming({{"other", 1}}), true},
    };
    for (const auto &record : cases)
        makeRecord(record.name, record.contents);
    ASSERT_TRUE(QDir().mkpath(caches.filePath(QStringLiteral("Vellumo/Metadata/old"))));

    VLSearchRecordFolders::removeStaleRecords(caches.path());
    for (const auto &record : cases)
        EXPECT_EQ(QDir(recordFolder(record.name)).exists(), record.kept) << record.name.toStdString();
    EXPECT_FALSE(QDir(caches.filePath(QStringLiteral("Vellumo/Metadata"))).exists());
}

TEST_F(SearchRecordFoldersTest, MissingCachesFolderIsLeftAlone)
{
    const QString missing = caches.filePath(QStringLiteral("absent"));
    VLSearchRecordFolders::removeStaleRecords(missing);
    VLSearchRecordFolders::removeStaleRecords(QString());
    EXPECT_FALSE(QDir(missing).exists());
}

} // namespace
