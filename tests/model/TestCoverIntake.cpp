/*
 * Follows a cover from raw bytes or a decoded picture to a file in the library's image folder.
 * handleImage makes the cover record and returns the bytes and file names; the file must then be
 * staged with insertImageWithFilename, and a save files it. takeInCover covers both steps before
 * the save in one call. A save fails if a new cover's file was not staged, so the order matters.
 * The tests look at the record, at the returned map and at the folder, some of them after
 * reopening the library.
 */
#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "PictureBytes.h"
#include "foundation/ImageCategory.h"
#include "model/VLImage.h"
#include "model/VLItem.h"
#include "model/VLLibraryModel.h"

namespace {

// The file format the bytes are in, as the picture reader names it ("png", "jpeg"...).
QByteArray formatOf(const QByteArray &bytes)
{
    // No file name or format is given to the reader, so the answer comes from the bytes alone and
    // is empty if they aren't recognised. QBuffer ignores setData once it is open, which fixes the
    // order of these calls.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}

// Tells whether a name is 36 lower-case hex digits or hyphens, the length of a UUID without
// braces, followed by a dot and the extension. The extension goes into the pattern unescaped, so
// pass plain letters without a dot.
bool hasFreshName(const QString &filename, const QString &extension)
{
    return QRegularExpression(QStringLiteral("^[0-9a-f-]{36}\\.") + extension + QLatin1Char('$'))
        .match(filename)
        .hasMatch();
}

// Checks the test pictures themselves first: the other tests rely on pictureBytes giving the
// encoding and the size it was asked for.
TEST(CoverIntake, PictureFixturesAreInTheirFormats)
{
    for (const char *format : {"PNG", "GIF", "JPEG", "TIFF"}) {
        const QByteArray bytes = pictureBytes(7, 5, format);
        // The reader names formats in lower case, while pictureBytes takes them in upper case.
        EXPECT_EQ(formatOf(bytes), QByteArray(format).toLower()) << format;
        EXPECT_EQ(QImage::fromData(bytes).size(), QSize(7, 5)) << format;
    }
}

// Both sides must be longer than one pixel: 1 by 9 and 9 by 1 fail, 2 by 2 passes. Bytes that hold
// no picture, such as an HTML error page, fail as well.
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

// The format comes from the named type, then from the extension in the address, and failing both
// the picture is re-encoded as JPEG. Case and query string don't matter, so "a.PNG?size=large"
// counts as PNG. With a known format the bytes are stored as they came: the GIF bytes from that
// address stay unchanged but are recorded as PNG.
TEST(CoverIntake, DataKeepsANamedFormatOrBecomesJPEG)
{
    // The encoding is what the bytes really are, while type and url are what the caller says of
    // them. The flag kept tells whether the stored bytes must equal the given ones.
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
    // Flipped before each use, so neighbouring cases pass different values and the stored flag
    // can't be a constant.
    bool isUser = false;
    for (const auto &test : cases) {
        // A new library for each case means there is no earlier cover, which is why no old file
        // name may be returned below.
        LibraryFixture library;
        VLItem *item = library.insertItem();
        const QByteArray data = pictureBytes(7, 5, test.encoding);
        isUser = !isUser;

        const QVariantMap result
            = item->handleImage({}, data, QString::fromLatin1(test.url), QString::fromLatin1(test.type), isUser);

        VLImage *cover = item->coverImage();
        ASSERT_NE(cover, nullptr) << test.name;
        const QByteArray stored = result.value(VLItem::newImageDataKey).toByteArray();
        // Works both ways: re-encoded bytes must also differ from what was given.
        EXPECT_EQ(stored == data, test.kept) << test.name;
        if (!test.kept) {
            EXPECT_EQ(formatOf(stored), QByteArray("jpeg")) << test.name;
        }
        EXPECT_EQ(result.value(VLItem::newImageFilenameKey).toString(), cover->filename()) << test.name;
        EXPECT_TRUE(hasFreshName(cover->filename(), QString::fromLatin1(test.extension))) << test.name;
        EXPECT_FALSE(result.contains(VLItem::oldImageFilenameKey)) << test.name;
        EXPECT_EQ(cover->value(QStringLiteral("format")), QVariant(QString::fromLatin1(test.format))) << test.name;
        EXPECT_EQ(cover->value(QStringLiteral("userFlag")), QVariant(isUser)) << test.name;
        // Measured on the stored bytes, which after re-encoding are not the ones handed in.
        EXPECT_EQ(cover->value(QStringLiteral("size")).toLongLong(), stored.size()) << test.name;
        EXPECT_EQ(cover->value(QStringLiteral("width")).toInt(), 7) << test.name;
        EXPECT_EQ(cover->value(QStringLiteral("height")).toInt(), 5) << test.name;
        // The address only helps to pick the format; it is not recorded on the cover.
        EXPECT_FALSE(cover->value(QStringLiteral("url")).isValid()) << test.name;
        // Shown before its file is staged.
        EXPECT_EQ(cover->cachedImageData(), stored) << test.name;
        EXPECT_EQ(item->image().size(), QSize(7, 5)) << test.name;
        // The callers refresh the flag once the file is staged.
        EXPECT_FALSE(item->hasCoverImage()) << test.name;
    }
}

// A decoded picture without bytes is encoded as PNG and marked as the user's. The "JPEG" type, the
// .jpg address and the false flag passed with it are all overruled.
TEST(CoverIntake, APictureAloneIsStoredAsAUserPNG)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    QImage picture(9, 4, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so it is filled before use.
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
    // The variable still points to the first cover's record, the one just replaced.
    EXPECT_EQ(second.value(VLItem::oldImageFilenameKey).toString(), cover->filename());
}

// Replacing a cover marks the old record deleted at once and returns its file name, so the caller
// knows which file has lost its record.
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

// Data that can't be decoded, or has a side of only one pixel, leaves the cover alone, and the
// empty map tells the caller that nothing changed. Naming a known format doesn't help: the first
// case starts like a GIF and is still refused.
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
        // Gives the item a cover to lose; without it the checks below would say nothing about
        // keeping one.
        item->handleImage({}, pictureBytes(4, 4), {}, QStringLiteral("PNG"), false);
        VLImage *current = item->coverImage();

        EXPECT_TRUE(item->handleImage({}, test.data, {}, QStringLiteral("GIF"), false).isEmpty()) << test.name;
        EXPECT_EQ(item->coverImage(), current) << test.name;
        EXPECT_FALSE(current->isDeleted()) << test.name;
    }
}

// An empty picture together with empty bytes is a request to remove the cover, unlike unusable
// bytes, which keep it.
TEST(CoverIntake, NeitherPictureNorDataRemovesTheCover)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    // With no cover to remove, the result is empty, just as it is for refused data.
    EXPECT_TRUE(item->handleImage({}, {}, {}, {}, false).isEmpty());

    item->handleImage({}, pictureBytes(4, 4), {}, QStringLiteral("PNG"), false);
    VLImage *current = item->coverImage();
    // An address and a user flag without any data still mean removal. The result has the old file
    // name as its single key, with no new name or bytes.
    const QVariantMap result = item->handleImage({}, {}, QStringLiteral("http://127.0.0.1/a.png"), {}, true);
    EXPECT_EQ(result, (QVariantMap {{VLItem::oldImageFilenameKey, current->filename()}}));
    EXPECT_EQ(item->coverImage(), nullptr);
    EXPECT_TRUE(current->isDeleted());
}

// Takes each cover the whole way through intake, save and reopening, and compares the bytes at
// both ends. The three cases are a picture encoded as PNG, bytes kept as they are and bytes turned
// into JPEG.
TEST(CoverIntake, ACoverTakenInSurvivesSaveAndReopen)
{
    QImage picture(9, 4, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    const struct
    {
        const char *name;
        QImage picture;
        QByteArray data;
        const char *type;
        const char *format;
        QSize size;
    } cases[] = {
        {"a picture alone", picture, {}, "", "png", {9, 4}},
        {"TIFF bytes kept", {}, pictureBytes(33, 21, "TIFF"), "TIFF", "tiff", {33, 21}},
        {"GIF bytes re-encoded", {}, pictureBytes(5, 7, "GIF"), "", "jpeg", {5, 7}},
    };
    for (const auto &test : cases) {
        LibraryFixture library;
        VLItem *item = library.insertItem();
        ASSERT_TRUE(item->takeInCover(test.picture, test.data, {}, QString::fromLatin1(test.type), true)) << test.name;
        // takeInCover leaves the flag up to date; after handleImage alone it is still false.
        EXPECT_TRUE(item->hasCoverImage()) << test.name;
        // Taken before the save, as the reference for what the reopened library must return.
        const QByteArray taken = item->largestImageAvailable();
        ASSERT_TRUE(library.save()) << test.name;

        const auto reopened = library.reopened();
        const QList<VLStoredObject *> items = reopened->fetch({QStringLiteral("VLBook")});
        ASSERT_EQ(items.size(), 1) << test.name;
        auto *read = dynamic_cast<VLItem *>(items.first());
        read->updateAttributes();
        EXPECT_TRUE(read->hasCoverImage()) << test.name;
        EXPECT_EQ(read->largestImageAvailableUncached(), taken) << test.name;
        EXPECT_EQ(formatOf(taken), QByteArray(test.format)) << test.name;
        EXPECT_EQ(read->image().size(), test.size) << test.name;
    }
}

// The result tells whether the request was carried out: true for a new cover and for a removal,
// false when the bytes are unusable or there is no library to hold them. After false the item is
// as it was before.
TEST(CoverIntake, TakingInNothingRemovesTheCoverAndUnusableBytesChangeNothing)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    ASSERT_TRUE(item->takeInCover({}, pictureBytes(4, 4), {}, QStringLiteral("PNG")));
    VLImage *current = item->coverImage();
    ASSERT_TRUE(library.save());

    EXPECT_FALSE(item->takeInCover({}, pictureBytes(1, 1), {}, QStringLiteral("PNG")));
    EXPECT_EQ(item->coverImage(), current);
    EXPECT_TRUE(item->hasCoverImage());

    // Default arguments leave picture and bytes empty, which removes the cover and counts as
    // success.
    ASSERT_TRUE(item->takeInCover({}, {}));
    EXPECT_EQ(item->coverImage(), nullptr);
    EXPECT_FALSE(item->hasCoverImage());
    ASSERT_TRUE(library.save());
    // The first save had filed the picture, so the second one must have deleted it along with its
    // record.
    EXPECT_TRUE(QDir(library.context->imageFolderPath()).entryList(QDir::Files).isEmpty());

    // Outside a library there is nowhere to stage a picture.
    VLObjectContext plain(VLLibraryModel::objectModel());
    auto *loose = plain.insertNewObject<VLItem>(QStringLiteral("VLBook"));
    // The refusal must not leave a cover record behind, as there would be no file to go with it.
    EXPECT_FALSE(loose->takeInCover({}, pictureBytes(4, 4), {}, QStringLiteral("PNG")));
    EXPECT_EQ(loose->coverImage(), nullptr);
}

// Makes two intakes before a single save. The file staged by the first must be dropped, so the
// folder ends up with the second cover's file or with nothing.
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
        ASSERT_TRUE(item->takeInCover({}, pictureBytes(4, 4), {}, QStringLiteral("PNG"))) << test.name;
        // The empty replacement asks for removal even though a format is named.
        ASSERT_TRUE(item->takeInCover({}, test.replacement, {}, QStringLiteral("PNG"))) << test.name;
        // Built from the item's present cover: one name after a replacement, an empty list after a
        // removal.
        QStringList expected;
        if (const VLImage *cover = item->coverImage())
            expected.append(cover->filename());
        ASSERT_TRUE(library.save()) << test.name;
        EXPECT_EQ(QDir(library.context->imageFolderPath()).entryList(QDir::Files), expected) << test.name;
    }
}

// A cover record without its file fails the whole save: the error names the file, and neither the
// item nor its title is stored. The changes stay pending, so the same save succeeds once the file
// is staged.
TEST(CoverIntake, ASaveRefusesACoverRecordWhoseFileWasNeverStaged)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    item->setValue(QStringLiteral("title"), QStringLiteral("Kept pending"));
    // The middle step of the intake skipped.
    const QVariantMap taken = item->handleImage({}, pictureBytes(4, 4), {}, QStringLiteral("PNG"), true);

    QString error;
    EXPECT_FALSE(library.context->save(&error));
    EXPECT_TRUE(error.contains(taken.value(VLItem::newImageFilenameKey).toString())) << error.toStdString();
    EXPECT_TRUE(library.reopened()->fetch({QStringLiteral("VLBook")}).isEmpty()) << "nothing was committed";
    // Both objects must still count as new, or the second save would leave them out.
    EXPECT_TRUE(item->isInserted());
    EXPECT_TRUE(item->coverImage()->isInserted());

    // Once its file waits to be filed, the same changes save.
    ASSERT_TRUE(library.context->insertImageWithFilename(
        taken.value(VLItem::newImageFilenameKey).toString(), taken.value(VLItem::newImageDataKey).toByteArray()));
    ASSERT_TRUE(library.save());
    EXPECT_EQ(library.reopened()->fetch({QStringLiteral("VLBook")}).size(), 1);
}

// The old picture must outlast the commit: if the program dies before it, the store still names
// the old file, and that file has to be there with its bytes. Whatever the broken-off save had
// already filed must be gone after reopening.
TEST(CoverIntake, ACoverReplacedInASaveCutShortBeforeItsCommitKeepsItsPicture)
{
    LibraryFixture library;
    VLItem *item = library.insertItem();
    const QByteArray oldBytes = pictureBytes(4, 4);
    ASSERT_TRUE(item->takeInCover({}, oldBytes, {}, QStringLiteral("PNG")));
    const QString oldName = item->coverImage()->filename();
    ASSERT_TRUE(library.save());

    ASSERT_TRUE(item->takeInCover({}, pictureBytes(6, 6), {}, QStringLiteral("PNG")));
    // With the old name reused, filing the new picture would overwrite the one the store still
    // refers to.
    EXPECT_NE(item->coverImage()->filename(), oldName) << "new bytes get a new name";
    // The program is killed once the new picture is filed and before the store commits.
    library.context->store()->setCommitGate([] {
        ::raise(SIGKILL);
        // Not reached, since SIGKILL can't be caught; the gate just has to return a value.
        return false;
    });
    // GoogleTest runs this save in a child process, so only the child dies. This process's own
    // context stays unsaved, and what the child did shows only on disk.
    EXPECT_EXIT(library.context->save(), testing::KilledBySignal(SIGKILL), "");

    const auto reopened = library.reopened();
    const QList<VLStoredObject *> items = reopened->fetch({QStringLiteral("VLBook")});
    ASSERT_EQ(items.size(), 1);
    auto *read = dynamic_cast<VLItem *>(items.first());
    ASSERT_NE(read->coverImage(), nullptr);
    EXPECT_EQ(read->coverImage()->filename(), oldName);
    EXPECT_EQ(read->largestImageAvailableUncached(), oldBytes);
    // Hidden and system entries are listed too, so that a leftover under a dotted name would also
    // be noticed.
    EXPECT_EQ(QDir(library.context->imageFolderPath()).entryList(QDir::Files | QDir::Hidden | QDir::System),
        QStringList {oldName})
        << "no stray file is left";
}

} // namespace
