// Writes a small sample library of each kind, to open in Vellumo and try the library window on.
//
//   vellumo_sample_libraries <folder>
//
// Makes <folder>/<kind>/Sample.<extension> for books, music, movies and comics; any failure is
// reported and ends with status 1.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <cstdio>

#include "../window/SampleLibrary.h"
#include "GalleryProgram.h"

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    GalleryProgram::setName("vellumo_sample_libraries");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());
    for (const VLDocumentKind *kind :
        {&VLDocumentKind::book(), &VLDocumentKind::album(), &VLDocumentKind::movie(), &VLDocumentKind::comic()}) {
        const QDir kindFolder(folder.filePath(kind->itemType.toLower()));
        QDir().mkpath(kindFolder.path());
        QString error;
        const QString package
            = SampleLibrary::writePackage(kindFolder, *kind, QDateTime::currentDateTime().addDays(1), &error);
        if (package.isEmpty())
            GalleryProgram::fail(QStringLiteral("cannot write the %1 library: %2").arg(kind->itemType, error));
        std::printf("%s\n", qPrintable(package));
    }
    return 0;
}
