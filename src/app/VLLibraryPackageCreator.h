#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Makes a new library package: the folder with the kind's extension, holding an empty "images"
// folder, an empty store "data.sql" and ".version.xml" naming the build that made it. The package is
// built in a staging folder beside the target and renamed into place, so that a failure leaves
// nothing behind and an existing package is never mixed with a new store.
class VLLibraryPackageCreator
{
public:
    static const QString versionFileName;
    static const QString versionKey;

    // The calls each step makes; a test replaces one to make its step fail (a full disk, a folder
    // that cannot be written, a system without a trash). Each answers why it failed in `reason`.
    struct FileSystem
    {
        std::function<bool(const QString &path, QString *reason)> makeFolder;
        std::function<bool(const QString &path, QString *reason)> makeStore;
        std::function<bool(const QString &path, const QByteArray &data, QString *reason)> writeFile;
        std::function<bool(const QString &path, QString *reason)> moveToTrash;
        std::function<bool(const QString &from, const QString &to, QString *reason)> rename;
    };
    static FileSystem standardFileSystem();

    VLLibraryPackageCreator();

    void setFileSystem(const FileSystem &fileSystem) { m_fileSystem = fileSystem; }

    // Creates the package at the path. Whatever is there already is refused, or, when `replace` is
    // set, moved to the trash once the new package is complete (never deleted: without a trash
    // nothing is replaced). False, with the step that failed and why in `error`, leaves the place
    // as it was.
    bool create(const QString &packagePath, bool replace, QString *error = nullptr) const;

    // The build version of the program ("1"), beside its short version.
    static QString buildVersion();
    // The contents of ".version.xml": an XML property list whose only key names the build.
    static QByteArray versionFileData();

private:
    FileSystem m_fileSystem;
};
