/*
 * Checks how lists of codes are read from text files, both whole through read() and line by line
 * through readLines(). The first test settles which files read() accepts and how it splits them;
 * the second then takes read() as the measure for readLines(), and the last covers the size limit.
 * Each test writes its files into a temporary folder that is removed when the test ends.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "batch/VLCodeListFile.h"

namespace {

TEST(CodeListFile, TakesPlainTextFilesOnly)
{
    QTemporaryDir folder;
    // The file is closed when the local QFile goes out of scope, so its contents are on disk
    // before the returned path is read.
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
    // An absent value means the file is refused, which differs from a list holding an empty line.
    // "\r\n" counts as one ending, so the first case has four lines; spaces are kept, and a final
    // newline yields a last empty line. Extensions are case-sensitive, and a file without one is
    // judged by its contents. The byte order mark stands in a literal of its own because a hex
    // escape would swallow the digit after it.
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

// Read a piece at a time, a file gives the lines of its whole text, wherever its pieces end, or
// nothing where the whole gives nothing.
TEST(CodeListFile, LinesReadInPiecesAreThoseOfTheWholeText)
{
    QTemporaryDir folder;
    const QByteArray code = "0306406152";
    const QByteArray bom = "\xef\xbb\xbf";
    QByteArray endings;
    QByteArray bomLines;
    // The endings take turns, so lines are 11 or 12 bytes long and a piece can end at varying
    // places, even between "\r" and "\n". The 5000 lines come to 56667 bytes, and those with a
    // byte order mark to 70000.
    for (int line = 0; line < 5000; ++line) {
        endings += code + (line % 3 == 0 ? "\r\n" : line % 3 == 1 ? "\n" : "\r");
        bomLines += bom + code + "\n";
    }
    struct Case
    {
        const char *name;
        QByteArray contents;
    };
    const Case cases[] = {
        {"a short list", "1\n2\r\n3\r4"},
        {"thousands of lines of every ending", endings},
        {"a byte order mark before every line", bomLines},
        {"blank lines and a last newline", endings + "\n\n  \n"},
        {"a line longer than a piece", QByteArray(40000, '7') + "\n" + endings + QByteArray(40000, '8')},
        {"characters beyond ASCII", endings + "D\xc3\xbcn\xc3\xa9\n\xe6\x9b\xb8\xf0\x9f\x93\x9a\n" + endings},
        {"invalid UTF-8 far into the file", endings + "\xc3\x28\n" + endings},
        {"an encoded surrogate at the end", endings + "\xed\xa0\x80"},
        {"a sequence cut short at the end", endings + "\xe6\x9b"},
        {"only a byte order mark", bom},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        QFile file(folder.filePath("list.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(test.contents);
        // Writes out the buffered bytes before both readers open the file.
        file.close();
        const std::optional<QStringList> whole = VLCodeListFile::read(file.fileName());
        std::optional<VLCodeListFile::Lines> lines = VLCodeListFile::readLines(file.fileName());
        // readLines() must refuse up front what read() refuses: a bad sequence behind thousands of
        // good lines gives no lines at all, not a partial list.
        ASSERT_EQ(lines.has_value(), whole.has_value());
        if (!lines)
            continue;
        QStringList read;
        QStringView line;
        while (lines->next(line))
            read << line.toString();
        EXPECT_EQ(read, *whole);
        // Asking again after the end must keep answering false.
        EXPECT_FALSE(lines->next(line));
    }
}

TEST(CodeListFile, RefusesAFileOverTheLimit)
{
    QTemporaryDir folder;
    QFile file(folder.filePath("big.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over is the smallest size to be refused. The file still counts as a code list
    // below, since that answer does not depend on this limit.
    ASSERT_TRUE(file.resize(VLCodeListFile::sizeLimit + 1));
    file.close();
    EXPECT_TRUE(VLCodeListFile::isCodeListFile(file.fileName()));
    EXPECT_EQ(VLCodeListFile::read(file.fileName()), std::nullopt);
}

} // namespace
