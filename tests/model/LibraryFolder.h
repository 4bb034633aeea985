#pragma once

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "model/VLLibraryModel.h"
#include "model/VLManagedObjectContext.h"

namespace VLTest {

// A new library package in a temporary folder, made from the empty store, that contexts open.
class LibraryFolder
{
public:
    LibraryFolder()
    {
        QString error;
        EXPECT_TRUE(VLLibraryModel::createEmptyStore(m_folder.path() + QStringLiteral("/data.sql"), &error))
            << error.toStdString();
    }

    // A context over the library, as the library document makes one each time it is opened.
    std::unique_ptr<VLManagedObjectContext> open() const
    {
        auto context = std::make_unique<VLManagedObjectContext>();
        context->setDocumentPath(m_folder.path());
        QString error;
        EXPECT_TRUE(context->openLibrary(&error)) << error.toStdString();
        return context;
    }

private:
    QTemporaryDir m_folder;
};

} // namespace VLTest
