/*
 * Drives the cover well through drops, pastes, drags out and presses, then checks how it paints
 * its placeholder and its reflection. The input tests share a fixture whose helpers write real
 * files and send synthetic drag events, and they look at three things together: the picture, the
 * file's details (bytes, address, type) and the flags for what the user did. The painting tests
 * grab a well of known size and compare single pixels with colours worked out over the window
 * colour.
 */
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "ForcedLook.h"
#include "PixelSamples.h"
#include "widgets/VLDraggableImageView.h"
#include "widgets/VLDraggableImageViewItemController.h"
#include "widgets/VLNamedColors.h"

namespace {

using VLTest::ForcedLook;

class FakeEditor : public VLDraggableImageViewItemController
{
public:
    // Counting the calls lets the tests tell a paste, which notifies the controller once, from a
    // drop, which does not notify it.
    void updateRemoveCoverButton() override { ++updates; }

    int updates = 0;
};

QImage filledImage(const QSize &size, const QColor &color)
{
    // One fixed format, so that images compared whole later on differ only when their pixels do.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Sends a drop of the data to the widget, as a drag from elsewhere ending there; whether it took it.
bool drop(QWidget *widget, QMimeData *data)
{
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    // The enter event comes first, as in a real drag, but its answer is not looked at: the result
    // is whether the drop event was accepted. Delivery is finished when sendEvent returns, so the
    // events can live on the stack, and the data stays the caller's.
    QDragEnterEvent enter(centre.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &enter);
    QDropEvent event(centre, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

class CoverWell : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        well.resize(100, 100);
        well.setItemController(&editor);
    }

    // The size cap is static and so shared by all wells; a test that lowers it would otherwise
    // make later tests refuse their files.
    void TearDown() override { VLDraggableImageView::setMaximumFileSize(VLDraggableImageView::defaultMaximumFileSize); }

    // A picture file in the test's folder, in the format given.
    QString pictureFile(const QString &name, const char *format, const QSize &size = QSize(30, 40))
    {
        // The format is given apart from the name, so a file's extension can disagree with its
        // contents: cover.webp below holds a PNG.
        const QString path = folder.filePath(name);
        EXPECT_TRUE(filledImage(size, Qt::darkRed).save(path, format)) << name.toStdString();
        return path;
    }

    QString plainFile(const QString &name, const QByteArray &contents)
    {
        const QString path = folder.filePath(name);
        // The file is closed when this object goes out of scope, so the bytes are written out
        // before the caller uses the path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, the same as an empty file, so callers that
        // compare bytes should also know that there are some.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    bool dropFiles(const QStringList &paths)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        // The addresses alone are set, without picture data, so the well has to read the file
        // itself.
        data.setUrls(urls);
        return drop(&well, &data);
    }

    void expectNoFile(const std::string &label)
    {
        // Covers the file's details only. The picture and the flags differ between the callers,
        // which check them on their own.
        EXPECT_TRUE(well.rawImageData().isEmpty()) << label;
        EXPECT_TRUE(well.imageURL().isEmpty()) << label;
        EXPECT_TRUE(well.imageType().isEmpty()) << label;
    }

    // Members are destroyed in reverse order, so the well goes first, while the controller it was
    // given and the folder of its files still exist.
    QTemporaryDir folder;
    FakeEditor editor;
    VLDraggableImageView well;
};

TEST_F(CoverWell, ADroppedFileKeepsItsBytesAndTheTypeOfItsExtension)
{
    struct Case
    {
        const char *name;
        const char *format;
        const char *imageType;
    };
    // The expected type follows the name and not the contents: upper or lower case makes no
    // difference, while tif and webp give an empty type although the picture itself loads.
    const Case cases[] = {
        {"Cover.JPEG", "JPEG", "JPEG"},
        {"cover.jpg", "JPEG", "JPEG"},
        {"scan.tif", "TIFF", ""},
        {"scan.TIFF", "TIFF", "TIFF"},
        {"cover.png", "PNG", "PNG"},
        {"cover.Bmp", "BMP", "BMP"},
        {"cover.webp", "PNG", ""},
    };
    for (const Case &c : cases) {
        // Forgets the previous case's bytes, address and type, so that none of them can stand in
        // for what this drop should have set.
        well.clear();
        const QString path = pictureFile(QString::fromLatin1(c.name), c.format);
        const std::string label = c.name;
        EXPECT_TRUE(dropFiles({path})) << label;
        EXPECT_EQ(well.imageType(), QString::fromLatin1(c.imageType)) << label;
        EXPECT_EQ(well.rawImageData(), contents(path)) << label;
        // Two unreadable files would also compare equal above; this rules out that both sides were
        // empty.
        EXPECT_FALSE(well.rawImageData().isEmpty()) << label;
        EXPECT_EQ(well.imageURL(), QUrl::fromLocalFile(path)) << label;
        EXPECT_EQ(well.image().size(), QSize(30, 40)) << label;
        EXPECT_TRUE(well.hasAcceptedDragOrPaste() && well.hasChanged() && well.hasUserImage()) << label;
    }
    // Seven accepted drops and not one call to the controller.
    EXPECT_EQ(editor.updates, 0);
}

TEST_F(CoverWell, OnlyTheFirstFileIsTaken)
{
    const QString first = pictureFile(QStringLiteral("first.png"), "PNG", QSize(10, 10));
    const QString second = pictureFile(QStringLiteral("second.png"), "PNG", QSize(20, 20));
    // Both files are valid pictures, and their different sizes show which one was loaded.
    EXPECT_TRUE(dropFiles({first, second}));
    EXPECT_EQ(well.imageURL(), QUrl::fromLocalFile(first));
    EXPECT_EQ(well.image().size(), QSize(10, 10));
}

TEST_F(CoverWell, DroppedPictureDataWithoutAFileMarksTheWellWithoutBytes)
{
    QMimeData data;
    // Only decoded pixels are offered, with no address, so there are no original bytes or type to
    // keep; the picture and the flags still change.
    data.setImageData(filledImage(QSize(12, 18), Qt::blue));
    EXPECT_TRUE(drop(&well, &data));
    expectNoFile("picture data");
    EXPECT_TRUE(well.hasAcceptedDragOrPaste());
    EXPECT_TRUE(well.hasChanged());
    EXPECT_TRUE(well.hasUserImage());
    EXPECT_EQ(well.image().size(), QSize(12, 18));
}

TEST_F(CoverWell, DropsThatAreNotPicturesOrTooLargeAreRefusedAndChangeNothing)
{
    const QString kept = pictureFile(QStringLiteral("kept.png"), "PNG");
    ASSERT_TRUE(dropFiles({kept}));
    // The first drop raised both flags. They are lowered here so that a refused drop that raises
    // them again is noticed.
    well.setHasChanged(false);
    well.setHasAcceptedDragOrPaste(false);
    const QImage shown = well.image();

    // The cap sits ten bytes above the kept file's size, so a file like that one still fits and
    // the large one is refused for its size alone.
    VLDraggableImageView::setMaximumFileSize(contents(kept).size() + 10);
    const QString large = pictureFile(QStringLiteral("large.png"), "PNG", QSize(300, 300));
    // How well the large picture compresses decides its size, so the test first makes sure that it
    // really exceeds the cap.
    ASSERT_GT(contents(large).size(), VLDraggableImageView::maximumFileSize());
    QMimeData text;
    text.setText(QStringLiteral("not a picture"));
    struct Case
    {
        const char *label;
        // A function and not a result, so each drop happens inside the loop, directly before the
        // checks on what it left behind.
        std::function<bool()> send;
    };
    const Case cases[] = {
        {"text named as a picture", [&] { return dropFiles({plainFile(QStringLiteral("notes.png"), "no picture")}); }},
        {"an empty file", [&] { return dropFiles({plainFile(QStringLiteral("empty.jpg"), {})}); }},
        {"a folder", [&] { return dropFiles({folder.path()}); }},
        {"a missing file", [&] { return dropFiles({folder.filePath(QStringLiteral("missing.png"))}); }},
        {"a file above the size cap", [&] { return dropFiles({large}); }},
        {"only text", [&] { return drop(&well, &text); }},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(c.send()) << c.label;
        // The state is compared with the kept file after every attempt, so the first refusal that
        // alters something is named by its label.
        EXPECT_EQ(well.imageURL(), QUrl::fromLocalFile(kept)) << c.label;
        EXPECT_EQ(well.rawImageData(), contents(kept)) << c.label;
        EXPECT_EQ(well.imageType(), QStringLiteral("PNG")) << c.label;
        EXPECT_EQ(well.image(), shown) << c.label;
        EXPECT_FALSE(well.hasChanged()) << c.label;
        EXPECT_FALSE(well.hasAcceptedDragOrPaste()) << c.label;
    }
}

TEST_F(CoverWell, ADisabledWellIgnoresDrops)
{
    well.setEnabled(false);
    // Both kinds of drop are tried, a file and bare picture data, because the enabled well accepts
    // either.
    EXPECT_FALSE(dropFiles({pictureFile(QStringLiteral("cover.png"), "PNG")}));
    QMimeData data;
    data.setImageData(filledImage(QSize(12, 18), Qt::blue));
    EXPECT_FALSE(drop(&well, &data));
    EXPECT_TRUE(well.image().isNull());
    expectNoFile("disabled");
    EXPECT_FALSE(well.hasChanged() || well.hasUserImage() || well.hasAcceptedDragOrPaste());
}

TEST_F(CoverWell, APasteAfterADropForgetsTheFileAndTellsTheEditor)
{
    ASSERT_TRUE(dropFiles({pictureFile(QStringLiteral("Cover.JPEG"), "JPEG")}));
    // Lowered after the drop, so the flag checked below can only come from the paste.
    well.setHasChanged(false);
    QApplication::clipboard()->setImage(filledImage(QSize(16, 24), Qt::green));

    // Goes through the keyboard shortcut, where the next test calls paste() directly.
    QTest::keyClick(&well, Qt::Key_V, Qt::ControlModifier);
    expectNoFile("after the paste");
    EXPECT_TRUE(well.hasChanged());
    EXPECT_TRUE(well.hasUserImage());
    EXPECT_TRUE(well.hasAcceptedDragOrPaste());
    EXPECT_EQ(well.image().size(), QSize(16, 24));
    // The drop before it added nothing, so the one update belongs to the paste.
    EXPECT_EQ(editor.updates, 1);
}

TEST_F(CoverWell, APasteWithoutAPictureOrWhilePastingIsNotAllowedChangesNothing)
{
    const QImage cover = filledImage(QSize(30, 40), Qt::red);
    // The setters fill the well without raising the user's flags, as the checks at the end rely
    // on.
    well.setImage(cover);
    well.setRawImageData("bytes");
    well.setImageType(QStringLiteral("PNG"));

    // Each paste has a single reason to fail: first text while pasting is allowed, then a proper
    // picture while it is not. With the steps swapped, the text would be refused for two reasons
    // at once.
    QApplication::clipboard()->setText(QStringLiteral("no picture"));
    well.paste();
    QApplication::clipboard()->setImage(filledImage(QSize(16, 24), Qt::green));
    well.setAllowsCutCopyPaste(false);
    well.paste();

    EXPECT_EQ(well.image(), cover);
    EXPECT_EQ(well.rawImageData(), QByteArray("bytes"));
    EXPECT_EQ(well.imageType(), QStringLiteral("PNG"));
    EXPECT_FALSE(well.hasChanged() || well.hasUserImage() || well.hasAcceptedDragOrPaste());
    EXPECT_EQ(editor.updates, 0);
}

TEST_F(CoverWell, ClearForgetsTheFileButKeepsTheCover)
{
    ASSERT_TRUE(dropFiles({pictureFile(QStringLiteral("cover.png"), "PNG")}));
    well.clear();
    expectNoFile("cleared");
    EXPECT_FALSE(well.hasChanged());
    EXPECT_FALSE(well.hasUserImage());
    // Only the bytes, address, type and the other two flags are reset; this flag outlives clear(),
    // as does the picture.
    EXPECT_TRUE(well.hasAcceptedDragOrPaste());
    EXPECT_FALSE(well.image().isNull());
}

TEST_F(CoverWell, ADragOutCarriesTheCoverHeldByItsCentreAtHalfOpacity)
{
    // With no picture there is nothing to carry, so the caller must be ready for a null drag.
    EXPECT_EQ(well.newDrag(), nullptr);
    const QImage cover = filledImage(QSize(30, 40), Qt::red);
    well.setImage(cover);
    // The drag is built but not started, so the test owns it and deletes it.
    const std::unique_ptr<QDrag> drag(well.newDrag());
    ASSERT_NE(drag, nullptr);
    ASSERT_TRUE(drag->mimeData()->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(drag->mimeData()->imageData()), cover);
    // Half of 30 x 40. The drag picture keeps the cover's full size, so the same point is its
    // centre.
    EXPECT_EQ(drag->hotSpot(), QPoint(15, 20));
    const QImage picture = drag->pixmap().toImage();
    EXPECT_EQ(picture.size(), QSize(30, 40));
    // Half opacity has no exact value in eight bits: 127 / 255 is 0.498 and 128 / 255 is 0.502,
    // hence the tolerance. The hue is compared for a similar reason, as it does not depend on the
    // alpha.
    EXPECT_NEAR(picture.pixelColor(10, 10).alphaF(), 0.5, 0.01);
    EXPECT_EQ(picture.pixelColor(10, 10).toRgb().hue(), QColor(Qt::red).hue());
}

// Records the presses that reach it.
class PressRecorder : public QWidget
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

TEST(CoverWellPress, APressDoesNothing)
{
    PressRecorder parent;
    // The parent owns the well and deletes it.
    auto *well = new VLDraggableImageView(&parent);
    well->resize(100, 100);
    well->setImage(filledImage(QSize(30, 40), Qt::red));
    QTest::mouseClick(well, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // Qt passes a mouse press that a widget ignores on to its parent, so a count of zero means
    // that the well kept it.
    EXPECT_EQ(parent.presses, 0);
    EXPECT_FALSE(well->hasFocus());
    EXPECT_FALSE(well->hasChanged() || well->hasAcceptedDragOrPaste());
}

// How many pixels of a column between two rows are near the colour.
int pixelsNear(const QImage &image, int x, int fromY, int toY, const QColor &color)
{
    int count = 0;
    // The end row is left out: rows 30 to 70 are 40 pixels, the full count asked for below.
    for (int y = fromY; y < toY; ++y)
        count += VLTest::isNear(image.pixelColor(x, y), color, 4) ? 1 : 0;
    return count;
}

TEST(CoverWellPlaceholder, InsetByFrameStyleAndNoneWhenThatRectangleIsEmpty)
{
    const QColor lightGray = VLNamedColors::color(VLNamedColors::Name::LightGray);
    struct Case
    {
        VLImageViewBase::FrameStyle style;
        int inset;
    };
    const Case cases[] = {{VLImageViewBase::FrameStyle::None, 8}, {VLImageViewBase::FrameStyle::GrayBezel, 20}};
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        // Read after the look is forced, since the expected colours are mixed over this one.
        const QColor window = QApplication::palette().color(QPalette::Window);
        // The one-pixel outline lies on the inset edge, half on each of the two pixel columns there.
        const QColor outline = VLTest::over(lightGray, 0.75 / 2, window);
        for (const Case &c : cases) {
            const std::string label = std::string(ForcedLook::name(look)) + ", inset " + std::to_string(c.inset);
            VLDraggableImageView well;
            well.setImageFrameStyle(c.style);
            well.resize(100, 100);
            const QImage image = well.grab().toImage();
            // More than 10 of the 40 rows is enough, so the outline need not be unbroken.
            EXPECT_GT(pixelsNear(image, c.inset, 30, 70, outline), 10) << label;
            EXPECT_GT(pixelsNear(image, c.inset - 1, 30, 70, outline), 10) << label;
            // Three pixels to either side of the outline and in the middle all 40 rows must be
            // plain window: columns 5, 11 and 50 for an inset of 8.
            for (int x : {c.inset - 3, c.inset + 3, 50})
                EXPECT_EQ(pixelsNear(image, x, 30, 70, window), 40) << label << " column " << x;

            // A well no larger than twice the inset has no placeholder: only what the frame draws.
            well.resize(2 * c.inset, 2 * c.inset);
            const QImage small = well.grab().toImage();
            VLDraggableImageView frameOnly;
            frameOnly.setImageFrameStyle(c.style);
            frameOnly.resize(well.size());
            // A transparent pixel counts as a picture, so this well draws its frame without a
            // placeholder and without adding anything visible.
            frameOnly.setImage(filledImage(QSize(1, 1), Qt::transparent));
            EXPECT_EQ(small, frameOnly.grab().toImage()) << label;
        }
    }
}

TEST(CoverWellPlaceholder, TheGradientEndsAtTheRightInLightGrayOrWhite)
{
    for (bool dark : {false, true}) {
        VLDraggableImageView well;
        well.resize(100, 100);
        well.setUseEmptyGradient(true);
        well.setUseDarkGradient(dark);
        const QColor window = well.palette().color(QPalette::Window);
        const QImage image = well.grab().toImage();
        const QColor end = dark ? QColor(Qt::white) : VLNamedColors::color(VLNamedColors::Name::LightGray);
        // Columns 90 and 10 sample the two ends: the end colour at an opacity of 0.15 on the
        // right, fading to the bare window on the left.
        VLTest::expectPixel(image, 90, 50, VLTest::over(end, 0.15, window), dark ? "white" : "light gray", 3);
        VLTest::expectPixel(image, 10, 50, window, "left", 3);
    }
}

// A cover 40 x 80: blue with its lowest four rows red.
QImage twoColourCover()
{
    // The red strip marks which way up the cover is: a mirror image must begin with red, where a
    // plain copy of the lowest rows would begin with blue.
    QImage cover = filledImage(QSize(40, 80), Qt::blue);
    for (int y = 76; y < 80; ++y) {
        for (int x = 0; x < 40; ++x)
            cover.setPixelColor(x, y, Qt::red);
    }
    return cover;
}

TEST(CoverWellReflection, ASmallCoverSitsOnTheAreaLowerEdgeWithItsMirrorFadingBelow)
{
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        const std::string label = ForcedLook::name(look);
        const QColor window = QApplication::palette().color(QPalette::Window);
        VLDraggableImageView well;
        well.resize(100, 100);
        well.setShowReflection(true);
        well.setImage(twoColourCover());
        const QImage image = well.grab().toImage();

        // The cover area is the upper 90 rows; the cover keeps its size, centred, on its lower edge.
        VLTest::expectPixel(image, 30, 10, Qt::blue, label);
        // Forty columns centred in 100 are 30 to 69, and 80 rows ending at row 89 begin at row 10.
        // The window samples at columns 29 and 70 and at row 9 therefore lie one pixel outside.
        VLTest::expectPixel(image, 69, 85, Qt::blue, label);
        VLTest::expectPixel(image, 50, 89, Qt::red, label);
        VLTest::expectPixel(image, 29, 50, window, label);
        VLTest::expectPixel(image, 70, 50, window, label);
        VLTest::expectPixel(image, 50, 9, window, label);
        // Below it, its lowest eight rows upside down, from half opacity to nothing: the red rows
        // first, then blue.
        const auto fading = [&](int y) { return 0.5 * (1 - (y - 90 + 0.5) / 8); };
        for (int y : {90, 91, 93})
            VLTest::expectPixel(image, 50, y, VLTest::over(Qt::red, fading(y), window), label, 8);
        for (int y : {94, 96})
            VLTest::expectPixel(image, 50, y, VLTest::over(Qt::blue, fading(y), window), label, 8);
        for (int y : {98, 99})
            VLTest::expectPixel(image, 50, y, window, label, 2);
        VLTest::expectPixel(image, 29, 91, window, label, 2);
    }
}

TEST(CoverWellReflection, LargerCoversFillTheAreaHeightOrWidth)
{
    struct Case
    {
        const char *label;
        QSize size;
        QPoint inside;
        QPoint outside;
    };
    const Case cases[] = {
        // 200 x 100 shown 100 x 50, centred in the 90 rows of the area: rows 20 to 69.
        {"wide", QSize(200, 100), QPoint(1, 21), QPoint(50, 18)},
        // 50 x 200 shown 23 x 90 or so, centred across.
        {"tall", QSize(50, 200), QPoint(50, 1), QPoint(36, 50)},
        // The area's own proportions: all of it.
        {"same shape", QSize(200, 180), QPoint(1, 88), QPoint(50, 99)},
    };
    for (const Case &c : cases) {
        VLDraggableImageView well;
        well.resize(100, 100);
        well.setShowReflection(true);
        well.setImage(filledImage(c.size, Qt::blue));
        const QColor window = well.palette().color(QPalette::Window);
        const QImage image = well.grab().toImage();
        // The inner point lies close to the shown cover's edge and the outer one just beyond it or
        // below the area, so a wrong scale or a wrong offset fails at least one of them.
        VLTest::expectPixel(image, c.inside.x(), c.inside.y(), Qt::blue, c.label);
        VLTest::expectPixel(image, c.outside.x(), c.outside.y(), window, c.label);
    }
}

} // namespace
