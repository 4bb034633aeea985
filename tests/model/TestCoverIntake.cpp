#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "PictureBytes.h"
#include "foundation/ImageCategory.h"
#include "model/VLImage.h"
#include "model/VLItem.h"

namespace {

// The file format the bytes are in, as the picture reader names it ("png", "jpeg"...).
QByteArray formatOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}

bool hasFreshName(const QString &filename, const QString &extension)
{
    return QRegularExpression(QStringLiteral("^[0-9a-f-]{36}\\.") + extension + QLatin1Char('$'))
        .match(filename)
        .hasMatch();
}

TEST(CoverIntake, PictureFixturesAreInTheirFormats)
{
    for (const char *format : {"PNG", "GIF", "JPEG", "TIFF"}) {
        const QByteArray bytes = pictureBytes(7, 5, format);
        EXPECT_EQ(formatOf(bytes), QByteArray(format).toLower()) << format;
        EXPECT_EQ(QImage::fromData(bytes).size(), QSize(7, 5)) << format;
    }
}

TEST(CoverIntake, FetchedPicturesMustBeLargerThanOnePixel)
{
    const struct
    {
        const char *name;
        QByteArray data;
        bool valid;
    } cases[] = {
        {"no bytes", {}, false},
        {"no picture", "<html>not found</html>", false},
        {"one pixel", pictureBytes(1, 1), false},
        {"one pixel wide", pictureBytes(1, 9), false},
        {"one pixel high", pictureBytes(9, 1), false},
        {"two by two", pictureBytes(2, 2), true},
        {"a cover", pictureBytes(120, 180, "JPEG"), true},
        {"a GIF cover", pictureBytes(3, 2, "GIF"), true},
        {"a TIFF cover", pictureBytes(30, 20, "TIFF"), true},
    };
    for (const auto &test : cases)
        EXPECT_EQ(VLCategory::isValidImage(test.data), test.valid) << test.name;
}

TEST(CoverIntake, DataKeepsANamedFormatOrBecomesJPEG)
{
    const struct
    {
        const char *name;
        const char *encoding;
        const char *type;
        const char *url;
        const char *format;
        const char *extension;
        bool kept;
    } cases[] = {
        {"GIF without a format", "GIF", "", "", "JPEG", "jpg", false},
        {"GIF from a PNG address", "GIF", "", "http://127.0.0.1/covers/a.PNG?size=large", "PNG", "png", true},
        {"JPEG from a .jpeg address", "JPEG", "", "http://127.0.0.1/a.jpeg", "JPEG", "jpg", true},
        {"the format wins over the address", "PNG", "GIF", "http://127.0.0.1/a.png", "GIF", "gif", true},
        {"TIFF named", "TIFF", "TIFF", "", "TIFF", "tiff", true},
        {"TIFF from its address", "TIFF", "", "http://127.0.0.1/scan.tiff", "TIFF", "tiff", true},
        {"TIFF without a format", "TIFF", "", "", "JPEG", "jpg", false},
        {"unknown format and extension", "PNG", "BMP", "http://127.0.0.1/a.bmp", "JPEG", "jpg", false},
    };
    bool isUser = false;
    for (const auto &test : cases) {
        LibraryFixture library;
        VLItem *item = library.insertItem();
        const QByteArray data = pictureBytes(7, 5, test.encoding);
        isUser = !isUser;

        const QVariantMap result
            = item->handleImage({}, data, QString::fromLatin1(test.url), QString::fromLatin1(test.type), isUser);

        VLImage *cover = item->coverImage();
        ASSERT_NE(cover, nullptr) << test.name;
        const QByteArray stored = result.value(VLItem::newImageDataKey).toByteArray();
        EXPECT_EQ(stored == data, test.kept) << test.name;
        if (!test.kept) {
            EXPECT_EQ(formatOf(stored), QByteArray("jpeg")) << test.name;
        }
        EXPECT_EQ(result.value(VLItem::newImageFilenameKey).toString(), cover->filename()) << test.name;
        EXPECT_TRUE(hasFreshName(cover->filename(), QString::fromLatin1(test.extension))) << test.name;
        EXPECT_FALSE(result.contains(VLItem::oldImageFilenameKey)) << test.name;
        EXPECT_EQ(cover->value(QStringLiteral("format")), QVariant(QString::fromLatin1(test.format))) << test.name;
        EXPECT_EQ(cover->value(QStringLiteral("userFlag")), QVariant(isUser)) << test.name;
        EXPECT_EQ(cover->value(QStringLiteral("size")).toLongLong(), stored.size()) << test.name;
        EXPECT_EQ(cover->value(QStringLiteral("width")).toInt(), 7) << test.name;
        EXPECT_EQ(cover->value(QStringLiteral("height")).toInt(), 5) << test.name;
        EXPECT_FALSE(cover->value(QStringLiteral("url")).isValid()) << test.name;
        // Shown before its file is staged.
        EXPECT_EQ(cover->cachedImageData(), stored) << test.name;
        EXPECT_EQ(item->image().size(), QSize(7, 5)) << test.name;
        // The callers refresh the flag once the file is staged.
        EXPECT_FALSE(item->hasCoverImage()) << test.name;
    }
}

TEST(CoverIntake, APictureAloneIsStoredAsAUserPNG)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    QImage picture(9, 4, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);

    const QVariantMap result = item->handleImage(picture, {}, QStringLiteral("http://127.0.0.1/a.jpg"), "JPEG", false);
    VLImage *cover = item->coverImage();
    ASSERT_NE(cover, nullptr);
    const QByteArray stored = result.value(VLItem::newImageDataKey).toByteArray();
    EXPECT_EQ(formatOf(stored), QByteArray("png"));
    EXPECT_TRUE(hasFreshName(cover->filename(), QStringLiteral("png")));
    EXPECT_EQ(cover->value(QStringLiteral("format")), QVariant(QStringLiteral("PNG")));
    EXPECT_EQ(cover->value(QStringLiteral("userFlag")), QVariant(true));
    EXPECT_EQ(cover->value(QStringLiteral("size")).toLongLong(), stored.size());
    EXPECT_EQ(item->image().size(), QSize(9, 4));

    // Bytes given with a picture win.
    const QVariantMap second = item->handleImage(picture, pictureBytes(3, 3, "GIF"), {}, "GIF", false);
    EXPECT_EQ(item->coverImage()->value(QStringLiteral("format")), QVariant(QStringLiteral("GIF")));
    EXPECT_EQ(second.value(VLItem::oldImageFilenameKey).toString(), cover->filename());
}

TEST(CoverIntake, ANewCoverHandsBackTheOldFileName)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    item->handleImage({}, pictureBytes(4, 4), {}, QStringLiteral("PNG"), false);
    VLImage *old = item->coverImage();

    const QVariantMap result = item->handleImage({}, pictureBytes(6, 6), {}, QStringLiteral("PNG"), false);
    EXPECT_EQ(result.value(VLItem::oldImageFilenameKey).toString(), old->filename());
    EXPECT_TRUE(old->isDeleted());
    ASSERT_NE(item->coverImage(), nullptr);
    EXPECT_NE(item->coverImage(), old);
    EXPECT_EQ(item->image().size(), QSize(6, 6));
}

TEST(CoverIntake, UnusableDataKeepsTheCurrentCover)
{
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"no picture", "GIF89a broken"},
        {"one pixel", pictureBytes(1, 1, "GIF")},
        {"one pixel high", pictureBytes(40, 1)},
    };
    for (const auto &test : cases) {
        LibraryFixture library;
        VLItem *item = library.insertItem();
        item->handleImage({}, pictureBytes(4, 4), {}, QStringLiteral("PNG"), false);
        VLImage *current = item->coverImage();

        EXPECT_TRUE(item->handleImage({}, test.data, {}, QStringLiteral("GIF"), false).isEmpty()) << test.name;
        EXPECT_EQ(item->coverImage(), current) << test.name;
        EXPECT_FALSE(current->isDeleted()) << test.name;
    }
}

TEST(CoverIntake, NeitherPictureNorDataRemovesTheCover)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    EXPECT_TRUE(item->handleImage({}, {}, {}, {}, false).isEmpty());

    item->handleImage({}, pictureBytes(4, 4), {}, QStringLiteral("PNG"), false);
    VLImage *current = item->coverImage();
    const QVariantMap result = item->handleImage({}, {}, QStringLiteral("http://127.0.0.1/a.png"), {}, true);
    EXPECT_EQ(result, (QVariantMap {{VLItem::oldImageFilenameKey, current->filename()}}));
    EXPECT_EQ(item->coverImage(), nullptr);
    EXPECT_TRUE(current->isDeleted());
}

TEST(CoverIntake, AStagedTIFFCoverIsReadBackFromTheLibrary)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    const QByteArray tiff = pictureBytes(33, 21, "TIFF");
    const QVariantMap result = item->handleImage({}, tiff, {}, QStringLiteral("TIFF"), true);
    ASSERT_TRUE(library.context->insertImageWithFilename(
        result.value(VLItem::newImageFilenameKey).toString(), result.value(VLItem::newImageDataKey).toByteArray()));
    item->updateCoverImageStatus();
    EXPECT_TRUE(item->hasCoverImage());
    ASSERT_TRUE(library.save());

    const auto reopened = library.reopened();
    const QList<VLStoredObject *> items = reopened->fetch({QStringLiteral("VLBook")});
    ASSERT_EQ(items.size(), 1);
    auto *read = dynamic_cast<VLItem *>(items.first());
    EXPECT_EQ(read->largestImageAvailable(), tiff);
    EXPECT_EQ(read->image().size(), QSize(33, 21));
}

TEST(CoverIntake, AnUnsavedCoverThatIsReplacedOrRemovedNeverReachesThePackage)
{
    const struct
    {
        const char *name;
        QByteArray replacement;
    } cases[] = {
        {"replaced", pictureBytes(6, 6)},
        {"removed", {}},
    };
    for (const auto &test : cases) {
        LibraryFixture library;
        VLItem *item = library.insertItem();
        const QVariantMap first = item->handleImage({}, pictureBytes(4, 4), {}, QStringLiteral("PNG"), false);
        ASSERT_TRUE(library.context->insertImageWithFilename(
            first.value(VLItem::newImageFilenameKey).toString(), first.value(VLItem::newImageDataKey).toByteArray()))
            << test.name;

        // Only the new cover is staged: the replaced one is the item's to let go.
        const QVariantMap second = item->handleImage({}, test.replacement, {}, QStringLiteral("PNG"), false);
        QStringList expected;
        if (second.contains(VLItem::newImageFilenameKey)) {
            expected.append(second.value(VLItem::newImageFilenameKey).toString());
            ASSERT_TRUE(library.context->insertImageWithFilename(
                expected.first(), second.value(VLItem::newImageDataKey).toByteArray()))
                << test.name;
        }
        ASSERT_TRUE(library.save()) << test.name;
        EXPECT_EQ(QDir(library.context->imageFolderPath()).entryList(QDir::Files), expected) << test.name;
    }
}

} // namespace
