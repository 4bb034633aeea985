/*
 * Checks how an image record turns its file name into a path and the path into bytes. Each test
 * opens a library of its own and puts image records straight into its context, so a record can
 * have a name before there is a file behind it. Until the library is saved the path lies in a
 * staging folder under the shared temporary folder, afterwards among the images of the library
 * package.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "model/VLImage.h"
#include "platform/VLTemporaryFolder.h"

namespace {

// The name is a QVariant so that a test can hand in an invalid one, for a record that has no name
// at all.
VLImage *insertImage(const LibraryFixture &library, const QVariant &filename)
{
    auto *image = library.context->insertNewObject<VLImage>(QStringLiteral("VLImage"));
    image->setValue(QStringLiteral("filename"), filename);
    return image;
}

void writeFile(const QString &path, const QByteArray &data)
{
    // Opening for writing empties an existing file, so a second call replaces the data. The file
    // is closed, and its data written out, when it goes out of scope.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(data);
}

TEST(Image, WithoutAFileNameThereIsNoPathAndNoData)
{
    LibraryFixture library;
    VLImage *image = insertImage(library, QVariant());
    EXPECT_TRUE(image->path().isNull());
    EXPECT_TRUE(image->imageData().isEmpty());
    EXPECT_TRUE(image->imageDataUncached().isEmpty());
}

TEST(Image, NamesThatLeadOutOfTheLibraryHaveNoPath)
{
    LibraryFixture library;
    for (const char *name : {"../cover.jpg", "a/b.jpg", "..", "", " "})
        EXPECT_TRUE(insertImage(library, QString::fromLatin1(name))->path().isEmpty()) << name;
}

TEST(Image, PathIsStagedUntilSavedThenInThePackage)
{
    LibraryFixture library;
    const QString root = VLTemporaryFolder::shared().path() + QStringLiteral("/VellumoImages");
    // Starts without any staging folder, so that the one found below must have been made by the
    // call to path().
    QDir(root).removeRecursively();
    VLImage *image = insertImage(library, QStringLiteral("0a1b.png"));

    EXPECT_FALSE(image->hasBeenSaved());
    EXPECT_EQ(image->path(), root + QLatin1Char('/') + library.context->uniqueId() + QStringLiteral("/0a1b.png"));
    // The staging folders are there after the call.
    EXPECT_TRUE(QFileInfo(root + QLatin1Char('/') + library.context->uniqueId()).isDir());

    // The record and its bytes are tied by the file name alone: the same name is given here as to
    // the record above.
    ASSERT_TRUE(library.context->insertImageWithFilename(QStringLiteral("0a1b.png"), "picture"));
    ASSERT_TRUE(library.save());
    EXPECT_TRUE(image->hasBeenSaved());
    EXPECT_EQ(image->path(), library.path() + QStringLiteral("/images/0a1b.png"));
    EXPECT_EQ(image->imageDataUncached(), QByteArray("picture"));
}

TEST(Image, DataIsReadOnceAndKeptOnlyWhenRead)
{
    LibraryFixture library;
    VLImage *image = insertImage(library, QStringLiteral("c.jpg"));
    // No file yet: nothing, and nothing kept.
    EXPECT_TRUE(image->imageData().isEmpty());
    EXPECT_TRUE(image->cachedImageData().isEmpty());

    // No folder is made here; asking for the path has already made the staging folder the file
    // goes into.
    writeFile(image->path(), "first");
    EXPECT_EQ(image->imageDataUncached(), QByteArray("first"));
    EXPECT_TRUE(image->cachedImageData().isEmpty());
    EXPECT_EQ(image->imageData(), QByteArray("first"));
    writeFile(image->path(), "second");
    EXPECT_EQ(image->imageData(), QByteArray("first"));
    // The uncached read keeps nothing itself, but it does answer with bytes that are already kept,
    // hence "first" although the file now says "second".
    EXPECT_EQ(image->imageDataUncached(), QByteArray("first"));

    image->setCachedImageData("given");
    EXPECT_EQ(image->imageData(), QByteArray("given"));
}

TEST(Image, ClonesHaveFreshNamesWithTheSameExtension)
{
    LibraryFixture library;
    LibraryFixture target;
    VLImage *source = insertImage(library, QStringLiteral("1234.tiff"));
    source->setValue(QStringLiteral("format"), QStringLiteral("TIFF"));
    source->setValue(QStringLiteral("width"), 640);
    source->setValue(QStringLiteral("height"), 480);
    // More than 32 bits can hold (4294967295 at most), so a copy that narrows the size is noticed.
    source->setValue(QStringLiteral("size"), qlonglong(5000000000));
    source->setValue(QStringLiteral("url"), QStringLiteral("http://127.0.0.1/cover.tiff"));
    source->setValue(QStringLiteral("userFlag"), true);

    VLImage *first = source->clone(target.context.get());
    VLImage *second = source->clone(target.context.get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->context(), target.context.get());
    // A stem of 36 hexadecimal digits and hyphens, the length of a UUID's text; the source's own
    // stem "1234" cannot match.
    const QRegularExpression freshName(QStringLiteral("^[0-9a-f-]{36}\\.tiff$"));
    EXPECT_TRUE(freshName.match(first->filename()).hasMatch()) << first->filename().toStdString();
    EXPECT_TRUE(freshName.match(second->filename()).hasMatch());
    EXPECT_NE(first->filename(), second->filename());
    for (const char *key : {"format", "width", "height", "size", "url", "userFlag"})
        EXPECT_EQ(first->value(QString::fromLatin1(key)), source->value(QString::fromLatin1(key))) << key;
    EXPECT_EQ(source->clone(nullptr), nullptr);
}

} // namespace
