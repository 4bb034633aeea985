#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "AppTestSupport.h"
#include "LibraryFixture.h"
#include "app/VLSearchRecordWriter.h"
#include "document/VLDocument.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "platform/VLPropertyList.h"
#include "platform/store/VLFetchRequest.h"

// A library package (named as the test asks, in a folder of its own or the one given) whose main
// list holds items of the given titles in order, opened as a document, with a record root of its own.
class SearchRecordLibrary
{
    LibraryFolder m_libraries;
    QTemporaryDir m_caches;

public:
    SearchRecordLibrary(const QStringList &titles, const VLDocumentKind &kind = VLDocumentKind::book(),
        const QString &name = QStringLiteral("Books"), const QString &folder = QString())
        : m_path(LibraryFolder::makeLibraryIn(folder.isEmpty() ? m_libraries.path() : folder, name, kind))
        , recordRoot(m_caches.filePath(QStringLiteral("Metadata/Vellumo")))
    {
        {
            VLManagedObjectContext context;
            context.setDocumentPath(m_path);
            LibraryFixture::open(context);
            QStringList oids;
            for (const QString &title : titles) {
                auto *item = context.insertNewObject<VLItem>(kind.itemEntityName());
                if (!title.isNull())
                    item->setValue(VLItem::titleKey, title);
                oids.append(item->oid());
            }
            const auto lists
                = context.fetch({VLList::entityName, VLFetchRequest::keyEquals(VLList::libraryFlagKey, 1)});
            EXPECT_EQ(lists.size(), 1);
            auto *mainList = dynamic_cast<VLList *>(lists.value(0));
            if (mainList) {
                mainList->setItemOids(oids);
                mainList->updateListData();
            }
            QString error;
            EXPECT_TRUE(context.save(&error)) << error.toStdString();
        }
        document = VLDocument::documentForPackage(m_path);
        QString error;
        EXPECT_TRUE(document && document->openPackage(m_path, &error)) << error.toStdString();
        if (document)
            document->loadInitialObjects();
    }

    QString path() const { return m_path; }
    QStringList oids() const { return document->mainList()->itemOids(); }
    VLItem *item(int index) const { return document->itemForOid(oids().at(index)); }
    QString folder() const { return QDir(recordRoot).filePath(QString::number(document->nodeID())); }
    QString recordPath(const QString &name) const { return QDir(folder()).filePath(name); }

    // Runs the writer with the items of these oids as changed.
    void write(const QStringList &changed = {}) const
    {
        VLSearchRecordWriter(recordRoot).processSpotlightFiles(*document, {{VLDocument::oidsUpdatedKey, changed}});
    }
    // The changes the document holds, saved, then handed to the writer as a save hands them.
    void saveAndWrite() const
    {
        const QVariantMap changes = document->oidChangeDictionary();
        QString error;
        ASSERT_TRUE(document->saveDocument(&error)) << error.toStdString();
        VLSearchRecordWriter(recordRoot).processSpotlightFiles(*document, changes);
    }
    // oid -> record name, as ".filenames.xml" holds it.
    QVariantMap fileNames() const
    {
        return VLPropertyList::fromFile(recordPath(VLSearchRecordWriter::fileNamesName)).toMap();
    }
    // The record names of the items, in main-list order.
    QStringList names() const
    {
        const QVariantMap map = fileNames();
        QStringList names;
        for (const QString &oid : oids())
            names.append(map.value(oid).toString());
        return names;
    }
    QStringList entries() const
    {
        QStringList entries
            = QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        entries.sort();
        return entries;
    }
    QByteArray record(const QString &name) const
    {
        QFile file(recordPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString m_path;

public:
    QString recordRoot;
    std::unique_ptr<VLDocument> document;
};
