#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <functional>

class QIODevice;
class VLItem;

// The pictures of the folder exports, read from an item and fitted to the export's limits.
namespace VLExportImage {

// The item's picture under the key path, one pixel to one unit; a null image when there is none or
// its bytes are no picture. The cover is read past the item's cache, so that an export of many
// covers does not keep them all.
QImage imageForItem(const VLItem &item, const QString &keypath);
// The two halves of imageForItem(): the bytes, read from the store, and the picture they hold,
// which may be made on any thread.
QByteArray imageDataForItem(const VLItem &item, const QString &keypath);
QImage imageFromData(const QByteArray &data);

// The size scaled down by the smaller of the two ratios, so that it fits both limits (0 or less
// for no limit) and keeps its proportions; at least 1 by 1. A size within the limits is kept.
QSize fittedSize(const QSize &size, int maxWidth, int maxHeight);

// The image scaled to fittedSize(); the image itself when it fits.
QImage fittedImage(const QImage &image, int maxWidth, int maxHeight);

// Writes the image to the open device in the format ("png", "jpg", "tiff"); false, with the
// reason, when the encoder refused it.
using Encoder = std::function<bool(const QImage &image, const QByteArray &format, QIODevice &device, QString *error)>;
bool encode(const QImage &image, const QByteArray &format, QIODevice &device, QString *error = nullptr);
// Every export picture is encoded through the encoder a test gives (to count or refuse them);
// none restores the platform's image writer. Pictures are encoded on a few threads at once, so
// the encoder must allow that.
void setEncoder(Encoder encoder);

} // namespace VLExportImage
