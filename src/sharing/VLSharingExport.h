#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

struct VLDocumentKind;

// One export of a shared library for the phone app: a package of property lists, the covers and a
// search index, zipped and published into the library's folder of the shared folder as
// "<id>.zip", "info.xml" and "manifest.xml".
//
// prepare() runs on the main thread and takes everything the export reads of the program (the
// kind's tables, the texts); run() then works on any thread from a copy of the library's store,
// touching no object of the main thread and writing only inside the work folder until it
// publishes.
//
//     const auto job = VLSharingExport::prepare(libraryPath, sharedFolder, workFolder);  // main
//     const VLSharingExport::Outcome done = VLSharingExport::run(*job);                  // any
class VLSharingExport
{
public:
    // The folder in which every export is made, beside the shared folder.
    static const QString workFolderName;

    struct Job
    {
        QString libraryPath;
        qint64 id = 0;
        const VLDocumentKind *kind = nullptr;
        QString sharedFolder;
        QString workFolder;
        // The package's file name without its extension, and that without one more extension.
        QString filename;
        QString name;
        QString type;
        QString libraryListName;
        QVariantMap cacheableAttributes;
        QString subtitleKey;
        QVariantMap layoutDictionary;
        QVariantMap localizedStrings;
    };

    struct Outcome
    {
        // The zip, "info.xml" and "manifest.xml" of this export are all published.
        bool complete = false;
        // The published zip's size; 0 unless complete.
        quint64 fileSize = 0;
    };

    // Nothing for a path that names no library of a known kind or has no id.
    static std::optional<Job> prepare(
        const QString &libraryPath, const QString &sharedFolder, const QString &workFolder);
    // `ended`, when given, hears the outcome as soon as it is known, while the work folder (a
    // file per item) is still being removed; run() returns once it is gone.
    static Outcome run(const Job &job, const std::function<void(const Outcome &)> &ended = {});

    // The "type" of a library by its package's extension ("book"...); empty for any other.
    static QString typeForPackage(const QString &path);
    // The package's file name without its extension; its name, without one more.
    static QString filenameOfPackage(const QString &path);
    static QString nameOfPackage(const QString &path);
};
