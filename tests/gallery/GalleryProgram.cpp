#include "GalleryProgram.h"

#include <QStringList>
#include <cstdio>
#include <cstdlib>

namespace GalleryProgram {

namespace {
const char *programName = "gallery";
}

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

void save(const QImage &image, const QDir &folder, const QString &fileName)
{
    const QString path = folder.filePath(fileName);
    if (image.isNull())
        fail(QStringLiteral("nothing was drawn for %1").arg(path));
    if (!image.save(path, "PNG"))
        fail(QStringLiteral("cannot write %1").arg(path));
    std::printf("%s\n", qPrintable(path));
}

} // namespace GalleryProgram
