#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

// Resizing of pictures for exports, printing and the editor. Results are at least one pixel wide and
// high, and one pixel of them is one unit of their size (device pixel ratio 1).
namespace VLCategory {

// Makes one unit of the image's size cover one of its pixels.
void normalizeSize(QImage &image);

// The image drawn, with smooth scaling, into a new picture of the given size (rounded to whole
// pixels).
QImage imageWithSize(const QImage &image, const QSizeF &size);

// The image scaled to the given height or width, keeping its proportions.
QImage imageWithHeight(const QImage &image, double height);
QImage imageWithWidth(const QImage &image, double width);

// Whether the bytes make a picture more than one pixel wide and high. Sites answer a missing
// cover with a transparent 1x1 picture, which is no cover at all.
bool isValidImage(const QByteArray &data);

} // namespace VLCategory
