/*
 * Exercises the export of books to MLA and BibTeX files, from the document's commands down to the
 * bytes on disk. Most cases run on a fixture that builds a two-book library, opens it and hands
 * out the oids, which the document or the writer turns back into books. Success is checked against
 * golden files and through unrtf, failure by the outcome, the error text and a snapshot of the
 * output folder. The last two tests need no library: one feeds styled runs to the RTF writer, the
 * other saves to a full disk.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "DocumentTestHelpers.h"
#include "ExportTesting.h"
#include "LibraryPackage.h"
#include "ScopedTmpfs.h"
#include "TestSupport.h"
#include "document/VLBookDocument.h"
#include "export/writers/VLBibtexWriter.h"
#include "export/writers/VLRichTextWriter.h"
#include "model/VLBook.h"

namespace {

using Outcome = VLBibliographyFiles::Outcome;

// A book library with two books, opened; oids() are the books in the order they were made.
class TwoBooks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only the oid strings leave the change, since the tests name books to the opened document
        // by oid. The package is filled first and opened afterwards, so the document reads books
        // that are already there.
        m_package.change([this](VLManagedObjectContext &context) {
            const auto [first, second] = ExportTesting::insertBibliographyBooks(context);
            m_oids = {first->value("oid").toString(), second->value("oid").toString()};
        });
        m_document = m_package.open();
        // A fatal failure in SetUp keeps the test body from running, so books() does not
        // dereference a null document there.
        ASSERT_TRUE(m_document);
    }

    const VLDocument &books() const { return *m_document; }
    QStringList oids() const { return m_oids; }
    QString target(const char *name) const { return m_output.filePath(QLatin1String(name)); }
    QString outputFolder() const { return m_output.path(); }

private:
    // The library's bibliography commands reach the export wing's writers.
    ExportTesting::RegisteredExport m_registered;
    // Members are destroyed in reverse order: the document goes before the package it was opened
    // from, and the registration made first goes last.
    LibraryPackage m_package;
    QStringList m_oids;
    std::unique_ptr<VLDocument> m_document;
    QTemporaryDir m_output;
};

// A file that cannot be opened reads as empty, so a missing export shows up as a mismatch with its
// golden data.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The plain text that unrtf, a reader independent of ours, finds in an RTF file.
std::optional<QString> unrtfText(const QString &path, const char *format)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    // No value means that unrtf is not installed, which a test may skip. An empty string means
    // that it ran badly, which fails the text checks that follow.
    if (program.isEmpty())
        return std::nullopt;
    QProcess unrtf;
    unrtf.start(program, {QStringLiteral("--") + QLatin1String(format), path});
    // The wait is limited to 30 seconds, so a hanging reader fails the test instead of blocking
    // the run.
    if (!unrtf.waitForFinished(30000) || unrtf.exitCode() != 0)
        return QString();
    return QString::fromUtf8(unrtf.readAllStandardOutput());
}

} // namespace

TEST_F(TwoBooks, TheMLAFileIsTheGoldenRTF)
{
    const QString path = target("books.rtf");
    QString error;
    ASSERT_EQ(books().exportItemsToMLA(oids(), path, &error), Outcome::Written) << error.toStdString();
    EXPECT_EQ(readAll(path), VLTest::fixtureData(QStringLiteral("document/two-books-mla.rtf")));
}

TEST_F(TwoBooks, AnIndependentReaderFindsTheCitationsAndTheUnderlinedTitles)
{
    const QString path = target("books.rtf");
    ASSERT_EQ(books().exportItemsToMLA(oids(), path), Outcome::Written);
    const std::optional<QString> text = unrtfText(path, "text");
    if (!text)
        GTEST_SKIP() << "unrtf is not installed (scripts/install-deps installs it)";
    // The text form shows the ASCII fallbacks of the letters beyond ASCII.
    EXPECT_TRUE(text->contains(QStringLiteral("Brekke, Asa. Cafe on the Fjord. Troms?: North & Sons, 1999.")))
        << text->toStdString();
    EXPECT_TRUE(text->contains(
        QStringLiteral("Lund, Bea, and Carl Holm. Winter Notes. Field Guides. 2nd ed. n.p.: n.p., n.d.")))
        << text->toStdString();
    const std::optional<QString> html = unrtfText(path, "html");
    // The text pass has already found the program, so a missing value here is a failure and no
    // reason to skip.
    ASSERT_TRUE(html);
    EXPECT_TRUE(html->contains(QStringLiteral("Brekke, &Aring;sa. <u>Caf&eacute; on the Fjord</u>. Troms&oslash;:")))
        << html->toStdString();
    EXPECT_TRUE(html->contains(QStringLiteral("<u>Winter Notes</u>"))) << html->toStdString();
}

TEST_F(TwoBooks, TheBibtexFileHoldsBothEntriesOneAfterTheOther)
{
    const QString path = target("books.bib");
    ASSERT_EQ(books().exportItemsToBibtex(oids(), path), Outcome::Written);
    EXPECT_EQ(readAll(path), VLTest::fixtureData(QStringLiteral("document/two-books.bib")));
}

TEST_F(TwoBooks, BooksComeInTheOrderOfTheOidsAndUnknownOidsAreSkipped)
{
    // The second book comes first and the unknown oid stands between the two, so the writer has to
    // step over it and go on.
    const QStringList reversed = {oids().at(1), QStringLiteral("no-such-oid"), oids().at(0)};
    const QString text = VLBibtexWriter::bibtexText(books(), reversed);
    EXPECT_LT(text.indexOf(QStringLiteral("Winter Notes")), text.indexOf(QStringLiteral("Caf{\\'e}")));
    EXPECT_TRUE(VLBibtexWriter::bibtexText(books(), {}).isEmpty());
    // Without books the MLA file is still written, and holds no text.
    ASSERT_EQ(books().exportItemsToMLA({}, target("empty.rtf")), Outcome::Written);
    EXPECT_EQ(readAll(target("empty.rtf")), VLRichTextWriter::rtfData({}));
}

TEST_F(TwoBooks, ACancelledSaveWritesNothing)
{
    // An empty path stands for a save the user called off. It has its own outcome and sets no
    // error, so a caller can tell it from a failure.
    const auto before = VLDocumentTest::snapshot(outputFolder());
    QString error;
    EXPECT_EQ(books().exportItemsToMLA(oids(), QString(), &error), Outcome::Cancelled);
    EXPECT_EQ(books().exportItemsToBibtex(oids(), QString(), &error), Outcome::Cancelled);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(VLDocumentTest::snapshot(outputFolder()), before);
}

TEST_F(TwoBooks, AFailedWriteIsReportedAndLeavesNoFile)
{
    struct Case
    {
        const char *name;
        std::function<Outcome(const QString &, QString *)> write;
    };
    const Case cases[] = {
        {"MLA", [this](const QString &path, QString *error) { return books().exportItemsToMLA(oids(), path, error); }},
        {"BibTeX",
            [this](const QString &path, QString *error) { return books().exportItemsToBibtex(oids(), path, error); }},
    };
    for (const Case &write : cases) {
        SCOPED_TRACE(write.name);
        // Nothing creates the folder "missing folder", so the file cannot be opened for writing.
        const QString path = target("missing folder/books.out");
        QString error;
        EXPECT_EQ(write.write(path, &error), Outcome::Failed);
        EXPECT_TRUE(error.contains(QStringLiteral("books.out"))) << error.toStdString();
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(TwoBooks, AFailedWriteLeavesTheOldFileAsItWas)
{
    // A folder stands where the file would go: the save cannot replace it.
    const QString path = target("taken.rtf");
    // The inner folder makes the target a folder that is not empty, which a rename cannot replace.
    ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
    const auto before = VLDocumentTest::snapshot(outputFolder());
    QString error;
    EXPECT_EQ(books().exportItemsToMLA(oids(), path, &error), Outcome::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(VLDocumentTest::snapshot(outputFolder()), before);
}

TEST(RichTextWriter, RunsBecomeEscapedStyledParagraphs)
{
    using Run = VLRichTextWriter::Run;
    struct Case
    {
        const char *name;
        QList<Run> runs;
        QByteArray body;
    };
    // Each body follows from the run's UTF-16 units. RTF takes signed 16-bit numbers, so U+FB01 is
    // 64257 - 65536 = -1279, and U+1F600 splits into 55357 and 56832, giving -10179 and -8704. The
    // byte after each number is the fallback: 65 is the "e" of "é", 3f a question mark. An indent
    // of 36 points is 720 twips, with -720 pulling the first line back.
    const Case cases[] = {
        {"plain ASCII", {{.text = "Plain text"}}, "\\pard Plain text"},
        {"RTF's own characters", {{.text = "a\\b{c}"}}, "\\pard a\\\\b\\{c\\}"},
        {"italic and underlined", {{.text = "A "}, {.text = "B", .italic = true}, {.text = "C", .underlined = true}},
            "\\pard A {\\i B}{\\ul C}"},
        {"accented letter with its base letter", {{.text = "é"}}, "\\pard \\u233\\'65"},
        {"letter without an ASCII base", {{.text = "中"}}, "\\pard \\u20013\\'3f"},
        {"code above 32767 as a negative number", {{.text = "ﬁ"}}, "\\pard \\u-1279\\'3f"},
        {"character outside the basic plane as two halves", {{.text = "😀"}}, "\\pard \\u-10179\\'3f\\u-8704\\'3f"},
        {"tab", {{.text = "a\tb"}}, "\\pard a\\tab b"},
        {"hanging indent from the paragraph's first run",
            {{.text = "First ", .headIndent = 36}, {.text = "rest\n"}, {.text = "Second"}},
            "\\pard\\li720\\fi-720 First rest\\par\n\\pard Second"},
        {"empty paragraph", {{.text = "\n"}}, "\\pard \\par\n"},
    };
    const QByteArray header
        = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n{\\fonttbl{\\f0\\fswiss Helvetica;}}\n\\f0\\fs24\n";
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        const QByteArray rtf = VLRichTextWriter::rtfData(test.runs);
        EXPECT_EQ(rtf, header + test.body + "}\n");
        // char may be signed, so the cast is needed: without it a byte such as 0xE9 could be
        // negative and pass as below 0x80.
        for (const char byte : rtf)
            EXPECT_LT(static_cast<unsigned char>(byte), 0x80);
    }
}

// A disk with no room left: a short file waits in the save's buffer until the commit, and the
// failure must still be reported rather than leave an empty file behind.
TEST(BibliographyExportFile, AFullDiskIsReportedAndLeavesNoFile)
{
    QTemporaryDir folder;
    const ScopedTmpfs disk(folder.path(), 4096);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason();
    const QString filler = folder.filePath(QStringLiteral("filler"));
    QFile fill(filler);
    ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
    // The filler is as large as the whole disk, so no room is left for the 100 bytes saved below.
    fill.write(QByteArray(4096, 'x'));
    fill.close();
    const QString path = folder.filePath(QStringLiteral("books.bib"));
    QString error;
    EXPECT_FALSE(VLExportWriter::saveFile(QByteArray(100, 'b'), path, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("books.bib"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}
