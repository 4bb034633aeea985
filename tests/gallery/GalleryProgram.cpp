#include "GalleryProgram.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace GalleryProgram {

namespace {
const char *programName = "gallery";
// The picture announced last, so that a picture whose making was not announced is announced
// when it is saved, and one that was is not announced twice.
QString announced;
} // namespace

void setName(const char *name)
{
    programName = name;
}

void fail(const QString &message)
{
    std::fprintf(stderr, "%s: %s\n", programName, qPrintable(message));
    std::exit(1);
}

QDir outputFolder(const QStringList &arguments)
{
    if (arguments.size() != 2)
        fail(QStringLiteral("usage: %1 <folder>").arg(QLatin1String(programName)));
    const QDir folder(arguments.at(1));
    if (!QDir().mkpath(folder.absolutePath()))
        fail(QStringLiteral("cannot make the folder %1").arg(folder.absolutePath()));
    return folder;
}

void making(const QString &fileName)
{
    announced = fileName;
    std::printf("making %s\n", qPrintable(fileName));
    // Standard output is a file under scripts/screenshots: without this, a crash would lose the line.
    std::fflush(stdout);
}

void save(const QImage &image, const QDir &folder, const QString &fileName)
{
    if (fileName != announced)
        making(fileName);
    const QString path = folder.filePath(fileName);
    if (image.isNull())
        fail(QStringLiteral("nothing was drawn for %1").arg(path));
    if (!image.save(path, "PNG"))
        fail(QStringLiteral("cannot write %1").arg(path));
    std::printf("%s\n", qPrintable(path));
    std::fflush(stdout);
}

QImage magnifiedOnScreen(const QWidget *widget, int margin, int factor)
{
    const QRect area
        = QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).adjusted(-margin, -margin, margin, margin);
    QScreen *screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    const QPoint origin = screen->geometry().topLeft();
    const QImage shown
        = screen->grabWindow(0, area.x() - origin.x(), area.y() - origin.y(), area.width(), area.height()).toImage();
    return shown.scaled(shown.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace GalleryProgram
