#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "model/VLItem.h"
#include "model/VLLibraryModel.h"
#include "model/VLManagedObjectContext.h"
#include "platform/store/VLObjectModel.h"

// A new library in a temporary package, made from the empty store and opened as the document
// opens one: with an oid-dictionary entry for every entity with an oid.
class LibraryFixture
{
    // Declared first so that the package outlives the context over it.
    QTemporaryDir m_folder;

public:
    LibraryFixture()
        : context(std::make_unique<VLManagedObjectContext>())
    {
        QString error;
        EXPECT_TRUE(m_folder.isValid());
        context->setDocumentPath(m_folder.path());
        EXPECT_TRUE(VLLibraryModel::createEmptyStore(context->dataFilePath(), &error)) << error.toStdString();
        open(*context);
    }

    QString path() const { return m_folder.path(); }

    // Another opening of the saved library, as the next run of the program finds it.
    std::unique_ptr<VLManagedObjectContext> reopened() const
    {
        auto reader = std::make_unique<VLManagedObjectContext>();
        reader->setDocumentPath(path());
        open(*reader);
        return reader;
    }

    VLItem *insertItem(const QString &entity = QStringLiteral("VLBook")) const
    {
        return context->insertNewObject<VLItem>(entity);
    }

    bool save() const
    {
        QString error;
        const bool saved = context->save(&error);
        EXPECT_TRUE(saved) << error.toStdString();
        return saved;
    }

    static void open(VLManagedObjectContext &into)
    {
        QString error;
        ASSERT_TRUE(into.openLibrary(&error)) << error.toStdString();
        // The named entities and role records first, so that the items read as they arrive can
        // resolve their lists.
        for (const bool items : {false, true}) {
            for (const VLEntityDescription *entity : VLLibraryModel::objectModel().entities()) {
                if (!entity->isAbstract() && entity->attribute(QStringLiteral("oid"))
                    && entity->isKindOf(QStringLiteral("VLItem")) == items)
                    into.updateOidObjectDictionaryWithObjects(into.fetch({entity->name()}), entity->name());
            }
        }
    }

    std::unique_ptr<VLManagedObjectContext> context;
};
