#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "LibraryFixture.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "model/VLLibraryModel.h"
#include "model/VLManagedObjectContext.h"

// A library package of one kind in a temporary folder ("Library.vlbooklib"...), made from the
// empty store. Tests fill it through a plain context, as an earlier run of the program left it,
// and then open it with a document.
class LibraryPackage
{
    QTemporaryDir m_folder;

public:
    explicit LibraryPackage(const VLDocumentKind &kind = VLDocumentKind::book())
        : m_kind(kind)
    {
        EXPECT_TRUE(m_folder.isValid());
        m_path = m_folder.filePath(QStringLiteral("Library.") + kind.packageExtension);
        EXPECT_TRUE(QDir().mkpath(m_path));
        QString error;
        EXPECT_TRUE(VLLibraryModel::createEmptyStore(QDir(m_path).filePath(VLDocument::dataFileName), &error))
            << error.toStdString();
    }

    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return QDir(m_path).filePath(name); }
    const VLDocumentKind &kind() const { return m_kind; }

    // Changes the stored library through a context of its own, loaded in the document's order,
    // and saves.
    void change(const std::function<void(VLManagedObjectContext &)> &changes) const
    {
        auto context = read();
        changes(*context);
        QString error;
        EXPECT_TRUE(context->save(&error)) << error.toStdString();
    }

    // A fresh reading of what is stored.
    std::unique_ptr<VLManagedObjectContext> read() const
    {
        auto context = std::make_unique<VLManagedObjectContext>();
        context->setDocumentPath(m_path);
        LibraryFixture::open(*context);
        return context;
    }

    // A document of the package's kind with the package opened and loaded.
    std::unique_ptr<VLDocument> open() const
    {
        auto document = VLDocument::documentForPackage(m_path);
        QString error;
        EXPECT_TRUE(document && document->openPackage(m_path, &error)) << error.toStdString();
        if (document)
            document->loadInitialObjects();
        return document;
    }

private:
    const VLDocumentKind &m_kind;
    QString m_path;
};
