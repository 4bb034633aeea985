/*
 * Shows a cover and swaps it for one the user drops or pastes. A drop passes canTake(), then goes
 * through takeFile() for a local file or straight to setImage() for picture data; a paste reads
 * the clipboard. Both paths call clear() to forget the former cover's origin before they set the
 * change flags, and tell the item controller last, when one is set. Painting picks between the
 * base class's drawing, the placeholder and the reflection by the cover and the flags.
 */
#include "widgets/VLDraggableImageView.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <cmath>

#include "foundation/BezierPathCategory.h"
#include "widgets/VLDraggableImageViewItemController.h"
#include "widgets/VLNamedColors.h"

namespace {

// One limit for every well in the process; setMaximumFileSize() changes it for later drops.
qint64 maximumDroppedFileSize = VLDraggableImageView::defaultMaximumFileSize;

struct ImageTypeForExtension
{
    const char *extension;
    const char *imageType;
};

constexpr ImageTypeForExtension imageTypes[] = {
    {"jpg", "JPEG"},
    {"jpeg", "JPEG"},
    {"gif", "GIF"},
    {"tiff", "TIFF"},
    {"png", "PNG"},
    {"bmp", "BMP"},
    {"pdf", "PDF"},
};

// Goes by the file name alone, ignoring case: "JPG" gives "JPEG". An extension outside the table
// gives an empty string, even when the picture itself can be decoded.
QString imageTypeForExtension(const QString &extension)
{
    const QString lower = extension.toLower();
    for (const ImageTypeForExtension &entry : imageTypes) {
        if (lower == QLatin1String(entry.extension))
            return QString::fromLatin1(entry.imageType);
    }
    return {};
}

// The first local file a drag offers; an empty address when it offers none.
QUrl firstLocalFile(const QMimeData *data)
{
    if (!data->hasUrls())
        return {};
    // Addresses that are not local are passed over, so a drag that carries only a web address can
    // still be taken for its picture data.
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile())
            return url;
    }
    return {};
}

constexpr qreal placeholderInsetWithoutFrame = 8;
constexpr qreal placeholderInsetWithFrame = 20;
constexpr qreal placeholderRadius = 10;
constexpr qreal placeholderGradientAlpha = 0.15;
constexpr qreal placeholderOutlineAlpha = 0.75;
constexpr qreal placeholderDash = 12;
constexpr qreal placeholderGap = 6;
constexpr qreal dragImageOpacity = 0.5;
constexpr qreal reflectionAlpha = 0.5;
constexpr qreal sameRatio = 0.0001;

// The smallest rectangle of whole pixels that holds the rectangle.
QRect integralRect(const QRectF &rect)
{
    // Rounds outwards on all sides: edges at 10.4 and 20.2 become 10 and 21, a width of 11.
    const int left = int(std::floor(rect.left()));
    const int top = int(std::floor(rect.top()));
    return QRect(left, top, int(std::ceil(rect.right())) - left, int(std::ceil(rect.bottom())) - top);
}

// Where the cover goes in the cover area: at its own size on the area's lower edge when it is
// smaller both ways, else scaled to fill the area's height (square and upright covers) or width.
QRect coverRect(const QRect &area, const QSizeF &size)
{
    const qreal width = size.width();
    const qreal height = size.height();
    const qreal areaWidth = area.width();
    const qreal areaHeight = area.height();
    QRectF cover;
    // In an area of 200 by 180, a 100 by 50 cover keeps its size at x 50, y 130. One of 400 by 600
    // becomes 120 by 180 at x 40, and one of 600 by 300 becomes 200 by 100 at y 40.
    if (width < areaWidth && height < areaHeight) {
        cover = QRectF(area.x() + (areaWidth - width) / 2, area.y() + areaHeight - height, width, height);
    } else if (std::abs(width / height - areaWidth / areaHeight) < sameRatio) {
        cover = area;
    } else if (std::abs(width - height) < sameRatio || height > width) {
        const qreal scaledWidth = width * areaHeight / height;
        cover = QRectF(area.x() + (areaWidth - scaledWidth) / 2, area.y(), scaledWidth, areaHeight);
    } else {
        const qreal scaledHeight = height * areaWidth / width;
        cover = QRectF(area.x(), area.y() + (areaHeight - scaledHeight) / 2, areaWidth, scaledHeight);
    }
    return integralRect(cover);
}

// The cover upside down, kept only in its top tenth (the cover's lower edge), fading from half
// opacity to nothing.
QImage reflectionOf(const QImage &cover)
{
    QImage reflection(cover.size(), QImage::Format_ARGB32_Premultiplied);
    reflection.fill(Qt::transparent);
    QPainter painter(&reflection);
    const qreal band = reflection.height() / 10.0;
    QLinearGradient fade(0, 0, 0, band);
    // The white serves as a mask: SourceIn below replaces its colour with the mirrored cover's and
    // keeps its alpha. Beneath the band the image is transparent, so nothing of the cover appears
    // there.
    QColor start(Qt::white);
    start.setAlphaF(float(reflectionAlpha));
    fade.setColorAt(0, start);
    fade.setColorAt(1, Qt::transparent);
    painter.fillRect(QRectF(0, 0, reflection.width(), band), fade);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QImage mirrored = cover.mirrored(false, true);
    // mirrored() keeps the cover's pixel ratio; at 2 the picture would be drawn at half size into
    // this image, whose ratio is 1.
    mirrored.setDevicePixelRatio(1);
    painter.drawImage(0, 0, mirrored);
    return reflection;
}

} // namespace

VLDraggableImageView::VLDraggableImageView(QWidget *parent)
    : VLImageViewBase(parent)
{
    setAcceptDrops(true);
    // Focus comes by Tab and not by a click; the paste key reaches keyPressEvent() only while the
    // well has focus.
    setFocusPolicy(Qt::TabFocus);
}

void VLDraggableImageView::setShowReflection(bool value)
{
    m_showReflection = value;
    update();
}

void VLDraggableImageView::setUseEmptyGradient(bool value)
{
    m_useEmptyGradient = value;
    update();
}

void VLDraggableImageView::setUseDarkGradient(bool value)
{
    m_useDarkGradient = value;
    update();
}

// Leaves m_hasAcceptedDragOrPaste as it is, unlike the other two flags.
void VLDraggableImageView::clear()
{
    m_hasChanged = false;
    m_hasUserImage = false;
    m_rawImageData.clear();
    m_imageURL.clear();
    m_imageType.clear();
}

void VLDraggableImageView::paste()
{
    if (!m_allowsCutCopyPaste)
        return;
    // Without a picture the cover stays, so a stray paste cannot remove it at the next save.
    const QImage pasted = QApplication::clipboard()->image();
    if (pasted.isNull())
        return;
    m_hasAcceptedDragOrPaste = true;
    setImage(pasted);
    // Drops the bytes, type and address of an earlier file, which would otherwise be kept beside
    // the pasted picture. The flags are set afterwards because clear() resets them.
    clear();
    m_hasChanged = true;
    m_hasUserImage = true;
    if (m_itemController)
        m_itemController->updateRemoveCoverButton();
}

// The drag is a child of the well and takes over the mime data. The hot spot is in
// device-independent pixels: a 300 by 200 cover at ratio 2 is held at 75, 50.
QDrag *VLDraggableImageView::newDrag()
{
    const QImage cover = image();
    if (cover.isNull())
        return nullptr;
    auto *data = new QMimeData;
    data->setImageData(cover);
    QPixmap picture(cover.size());
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setOpacity(dragImageOpacity);
        painter.drawImage(0, 0, cover);
    }
    picture.setDevicePixelRatio(cover.devicePixelRatio());
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(picture);
    drag->setHotSpot(
        QPoint(int(cover.deviceIndependentSize().width() / 2), int(cover.deviceIndependentSize().height() / 2)));
    return drag;
}

qint64 VLDraggableImageView::maximumFileSize()
{
    return maximumDroppedFileSize;
}

void VLDraggableImageView::setMaximumFileSize(qint64 bytes)
{
    maximumDroppedFileSize = bytes;
}

void VLDraggableImageView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    if (image().isNull()) {
        drawImageView(painter);
        drawPlaceholder(painter);
    } else if (m_showReflection) {
        drawWithReflection(painter);
    } else {
        drawImageView(painter);
    }
}

void VLDraggableImageView::mousePressEvent(QMouseEvent *event)
{
    // A press neither selects the well nor reaches the views around it; it only marks where a drag
    // out would start.
    m_pressPosition = event->position().toPoint();
    event->accept();
}

void VLDraggableImageView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    if (QDrag *drag = newDrag())
        drag->exec(Qt::CopyAction);
}

void VLDraggableImageView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        paste();
        event->accept();
        return;
    }
    VLImageViewBase::keyPressEvent(event);
}

void VLDraggableImageView::dragEnterEvent(QDragEnterEvent *event)
{
    if (canTake(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void VLDraggableImageView::dragMoveEvent(QDragMoveEvent *event)
{
    if (canTake(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void VLDraggableImageView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!canTake(data)) {
        event->ignore();
        return;
    }
    // A local file wins over picture data in the same drag; when the file is refused, the drop is
    // refused too, without trying the picture data.
    const QUrl file = firstLocalFile(data);
    if (!file.isEmpty()) {
        if (!takeFile(file)) {
            event->ignore();
            return;
        }
    } else {
        const QImage dropped = qvariant_cast<QImage>(data->imageData());
        if (dropped.isNull()) {
            event->ignore();
            return;
        }
        clear();
        setImage(dropped);
    }
    // Must follow clear(), which both branches have run and which sets two of these flags to
    // false.
    m_hasAcceptedDragOrPaste = true;
    m_hasChanged = true;
    m_hasUserImage = true;
    event->acceptProposedAction();
    if (m_itemController)
        m_itemController->dropOnCoverView();
}

// Looks only at what the drag offers. Size and content are checked at the drop, so a drag accepted
// while moving can still be refused.
bool VLDraggableImageView::canTake(const QMimeData *data) const
{
    return isEnabled() && data && (!firstLocalFile(data).isEmpty() || data->hasImage());
}

bool VLDraggableImageView::takeFile(const QUrl &url)
{
    // Only a picture this program can show, read once: the bytes kept are the bytes decoded.
    const QFileInfo info(url.toLocalFile());
    if (!info.isFile() || info.size() > maximumDroppedFileSize)
        return false;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Asks for one byte more than the limit, so a file that grew after the size check above is
    // noticed without being read whole.
    QByteArray bytes = file.read(maximumDroppedFileSize + 1);
    if (bytes.size() > maximumDroppedFileSize)
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    // Reached only after decoding worked, so a refused file leaves the present cover and its
    // origin untouched.
    clear();
    m_imageURL = url;
    m_rawImageData = bytes;
    m_imageType = imageTypeForExtension(info.suffix());
    setImage(picture);
    return true;
}

void VLDraggableImageView::drawPlaceholder(QPainter &painter)
{
    const qreal inset
        = imageFrameStyle() == FrameStyle::None ? placeholderInsetWithoutFrame : placeholderInsetWithFrame;
    const QRectF placeholder = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // With the inset of 20, a view of 40 pixels or less in width or height leaves no room.
    if (placeholder.isEmpty())
        return;
    const QPainterPath path = VLCategory::bezierPathWithRoundedRect(placeholder, placeholderRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_useEmptyGradient) {
        QColor end = m_useDarkGradient ? QColor(Qt::white) : VLNamedColors::color(VLNamedColors::Name::LightGray);
        end.setAlphaF(float(placeholderGradientAlpha));
        VLCategory::linearHorizontalGradientFillWithStartColor(path, painter, QColor(Qt::transparent), end);
    }
    QColor outline = VLNamedColors::color(VLNamedColors::Name::LightGray);
    outline.setAlphaF(float(placeholderOutlineAlpha));
    QPen pen(outline, 1);
    // QPen counts dashes in line widths; at width 1 they are 12 and 6 pixels.
    pen.setDashPattern({placeholderDash, placeholderGap});
    pen.setDashOffset(0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void VLDraggableImageView::drawWithReflection(QPainter &painter)
{
    const QImage cover = image();
    // The upper nine tenths of the view, counted in whole pixels from the bottom.
    const int lowerTenth = int(std::floor(height() / 10.0));
    const QRect area(0, 0, width(), height() - lowerTenth);
    const QRect coverArea = coverRect(area, cover.deviceIndependentSize());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(coverArea, cover);
    // The reflection is as tall as the cover, but only its top tenth has any paint. A view 205
    // high keeps 20 pixels free below for it and gives the cover an area of 185.
    painter.drawImage(coverArea.translated(0, coverArea.height()), reflectionOf(cover));
    painter.restore();
}
