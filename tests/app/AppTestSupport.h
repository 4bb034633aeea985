#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "LibraryPackages.h"
#include "app/VLLibraryPackageCreator.h"
#include "app/VLPackageSavePanel.h"
#include "document/VLDocumentKind.h"
#include "platform/VLUserDefaults.h"

// Settings of their own, in a temporary folder, for one test.
class ScratchDefaults
{
    QTemporaryDir m_folder;

public:
    VLUserDefaults defaults {m_folder.path()};
};

// The save step of a new library answered with a path given in advance; an empty one cancels.
class FakeSavePanel : public VLPackageSavePanel
{
public:
    explicit FakeSavePanel(QString answer, QStringList *askedExtensions = nullptr)
        : m_answer(std::move(answer))
        , m_askedExtensions(askedExtensions)
    {
    }
    void begin(QWidget *, const QString &extension, std::function<void(const QString &)> done) override
    {
        if (m_askedExtensions)
            m_askedExtensions->append(extension);
        done(m_answer);
    }

private:
    QString m_answer;
    QStringList *m_askedExtensions;
};

// The file system of package creation with a trash that is a folder of the test's, or, with an
// empty folder, none at all.
inline VLLibraryPackageCreator::FileSystem fileSystemWithTrash(const QString &trashFolder)
{
    VLLibraryPackageCreator::FileSystem fileSystem = VLLibraryPackageCreator::standardFileSystem();
    fileSystem.moveToTrash = [trashFolder](const QString &path, QString *reason) {
        if (trashFolder.isEmpty()) {
            *reason = QStringLiteral("there is no trash");
            return false;
        }
        return QDir().rename(path, QDir(trashFolder).filePath(QFileInfo(path).fileName()));
    };
    return fileSystem;
}

// The names in a folder, hidden ones too.
inline QStringList folderEntries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
