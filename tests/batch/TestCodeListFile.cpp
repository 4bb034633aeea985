#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "batch/VLCodeListFile.h"

namespace {

TEST(CodeListFile, TakesPlainTextFilesOnly)
{
    QTemporaryDir folder;
    const auto write = [&folder](const QString &name, const QByteArray &contents) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return file.fileName();
    };
    QDir(folder.path()).mkdir("folder.txt");
    struct Case
    {
        const char *name;
        QString path;
        std::optional<QStringList> lines;
    };
    const Case cases[] = {
        {"txt", write("a.txt", "1\n2\r\n3\r4"), QStringList {"1", "2", "3", "4"}},
        {"text", write("a.text", " 1 \n"), QStringList {" 1 ", ""}},
        {"a byte order mark", write("bom.txt", "\xef\xbb\xbf" "1"), QStringList {"1"}},
        {"TXT", write("a.TXT", "1"), std::nullopt},
        {"another extension", write("a.csv", "1"), std::nullopt},
        {"no extension, text", write("list", "1\n"), QStringList {"1", ""}},
        {"no extension, binary", write("blob", QByteArray("\0\1\2\3\xff", 5)), std::nullopt},
        {"a folder", folder.filePath("folder.txt"), std::nullopt},
        {"missing", folder.filePath("missing.txt"), std::nullopt},
        {"empty", write("empty.txt", {}), std::nullopt},
        {"invalid UTF-8", write("bad.txt", "1\n\xc3\x28\n"), std::nullopt},
        {"an encoded surrogate", write("surrogate.txt", "\xed\xa0\x80"), std::nullopt},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(VLCodeListFile::read(test.path), test.lines);
    }
}

TEST(CodeListFile, RefusesAFileOverTheLimit)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("big.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(VLCodeListFile::sizeLimit + 1));
    file.close();
    EXPECT_TRUE(VLCodeListFile::isCodeListFile(file.fileName()));
    EXPECT_EQ(VLCodeListFile::read(file.fileName()), std::nullopt);
}

} // namespace
