#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "model/VLLibraryModel.h"

// Empty library packages made in one temporary folder, under the names a test gives them
// ("Books", "VellumoTempSharingExport/Copy"...).
class LibraryFolder
{
    QTemporaryDir m_folder;

public:
    QString makeLibrary(const QString &name, const VLDocumentKind &kind = VLDocumentKind::book()) const
    {
        return makeLibraryIn(m_folder.path(), name, kind);
    }
    // A library package with an empty store in the folder.
    static QString makeLibraryIn(const QString &folder, const QString &name, const VLDocumentKind &kind)
    {
        const QString path = QDir(folder).filePath(name + QStringLiteral(".") + kind.packageExtension);
        EXPECT_TRUE(QDir().mkpath(path));
        QString error;
        EXPECT_TRUE(VLLibraryModel::createEmptyStore(QDir(path).filePath(VLDocument::dataFileName), &error))
            << error.toStdString();
        return path;
    }
    QString path() const { return m_folder.path(); }
};
