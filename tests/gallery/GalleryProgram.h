#pragma once

#include <QDir>
#include <QImage>
#include <QString>

class QWidget;

// What the picture-taking programs share: they report any failure on standard error and end with
// status 1, so that scripts/screenshots fails loudly instead of leaving pictures out.
namespace GalleryProgram {

// The program's name, used in its messages ("vellumo_gallery").
void setName(const char *name);

[[noreturn]] void fail(const QString &message);

// The folder named as the only argument, made when missing.
QDir outputFolder(const QStringList &arguments);

// Says, on standard output as "making <file name>", which picture the program begins to make, so
// that scripts/screenshots can name it should the program stop before writing it (a failure, a
// crash, a window that never shows).
void making(const QString &fileName);

// Writes the picture as a PNG file in the folder and prints its path; an empty picture or a failed
// write fails the program.
void save(const QImage &image, const QDir &folder, const QString &fileName);

// What the screen shows around the widget (the margin on every side), read back from the X server
// and magnified by the factor, each pixel a square: a few pixels' drawing (arrows, marks) as a
// person sees it on the screen, big enough to look at.
QImage magnifiedOnScreen(const QWidget *widget, int margin, int factor);

} // namespace GalleryProgram
