/*
 * Fills a temporary folder with regular files, symbolic links, a directory and a named pipe, then
 * asks VLPlainFile to open and read each by path. The two regular files must open. The others, a
 * missing name and an empty path must be refused, with the QFile left closed.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/VLPlainFile.h"

namespace {

TEST(PlainFile, ReadsOnlyARegularFileNamedItself)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString secret = folder.filePath(QStringLiteral("secret.txt"));
    {
        // The inner scope closes the file, so its bytes are on disk before anything reads them.
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own");
    }
    const QString empty = folder.filePath(QStringLiteral("empty.png"));
    // The temporary QFile closes at once and leaves a file of zero bytes.
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(secret, folder.filePath(QStringLiteral("link.png"))));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone")), folder.filePath(QStringLiteral("dangling.png"))));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.png")));
    // A pipe without a writer would block a plain open for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.png"))).constData(), 0600), 0);

    struct Case
    {
        const char *name;
        bool opens;
        QByteArray contents;
    };
    const Case cases[] = {
        {"secret.txt", true, "the user's own"},
        {"empty.png", true, {}},
        {"link.png", false, {}},
        {"dangling.png", false, {}},
        {"folder.png", false, {}},
        {"pipe.png", false, {}},
        {"missing.png", false, {}},
    };
    for (const Case &example : cases) {
        const QString path = folder.filePath(QString::fromLatin1(example.name));
        QFile file;
        EXPECT_EQ(VLPlainFile::openForReading(file, path), example.opens) << example.name;
        EXPECT_EQ(file.isOpen(), example.opens) << example.name;
        // For empty.png the contents look like those of a refused file, so the checks above tell
        // them apart.
        EXPECT_EQ(VLPlainFile::contents(path), example.contents) << example.name;
    }
    QFile file;
    EXPECT_FALSE(VLPlainFile::openForReading(file, QString()));
}

} // namespace
