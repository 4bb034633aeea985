#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "LibraryPackages.h"
#include "TestSupport.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "model/VLItem.h"
#include "model/VLLibraryModel.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLSmartList.h"
#include "platform/VLPropertyList.h"
#include "platform/VLUserDefaults.h"
#include "platform/store/VLFetchRequest.h"
#include "sharing/VLSharingService.h"

namespace VLTest {

// What one fixture library holds: items by title (a null title: none), whether each has a cover,
// and lists of some of them by position.
struct SharedItem
{
    QString title;
    bool cover = false;
};

struct SharedList
{
    QString name;
    QList<int> items;
    bool smart = false;
};

// Makes a library package "<name>.<extension>" in the folder, its main list holding the items in
// order, and answers its path.
inline QString makeSharedLibrary(const QString &folder, const QString &name, const VLDocumentKind &kind,
    const QList<SharedItem> &items = {}, const QList<SharedList> &lists = {})
{
    const QString path = LibraryFolder::makeLibraryIn(folder, name, kind);
    QString error;
    VLManagedObjectContext context;
    context.setDocumentPath(path);
    LibraryFixture::open(context);
    QStringList oids;
    int shade = 0;
    for (const SharedItem &spec : items) {
        auto *item = context.insertNewObject<VLItem>(kind.itemEntityName());
        if (!spec.title.isNull())
            item->setValue(VLItem::titleKey, spec.title);
        if (spec.cover) {
            EXPECT_TRUE(item->takeInCover({}, pictureBytes(QSize(8, 8), QColor(shade += 40, 10, 10)), {}, QStringLiteral("PNG"), true));
        }
        oids << item->oid();
    }
    const auto mains = context.fetch({VLList::entityName, VLFetchRequest::keyEquals(VLList::libraryFlagKey, 1)});
    if (auto *mainList = dynamic_cast<VLList *>(mains.value(0))) {
        mainList->setItemOids(oids);
        mainList->updateListData();
    }
    qint64 order = 0;
    for (const SharedList &spec : lists) {
        VLList *list = spec.smart ? context.insertNewObject<VLSmartList>(VLSmartList::entityName)
                                  : VLList::createInManagedObjectContext(context, order);
        list->setValue(VLList::nameKey, spec.name);
        list->setValue(VLList::orderKey, order++);
        QStringList members;
        for (const int at : spec.items)
            members << oids.at(at);
        list->setItemOids(members);
        list->updateListData();
    }
    EXPECT_TRUE(context.save(&error)) << error.toStdString();
    return path;
}

// Settings, libraries and the shared folder of one test, all in a temporary folder; the shared
// folder stands in the caches folder as the program's does, so the export's work folder is made
// beside it.
class SharingHome
{
    QTemporaryDir m_root;

public:
    SharingHome()
        : defaults(m_root.filePath(QStringLiteral("settings")))
    {
        QDir().mkpath(librariesFolder());
        QDir().mkpath(sharedFolder());
    }

    QString path() const { return m_root.path(); }
    QString librariesFolder() const { return m_root.filePath(QStringLiteral("libraries")); }
    QString sharedFolder() const { return m_root.filePath(QStringLiteral("caches/Vellumo/Shared")); }
    QString workFolder() const { return m_root.filePath(QStringLiteral("caches/Vellumo/VellumoTempSharingExport")); }
    QString sharedPath(const QString &relative) const { return QDir(sharedFolder()).filePath(relative); }

    void share(const QStringList &libraries, bool on = false)
    {
        QVariantList bookmarks;
        for (const QString &library : libraries)
            bookmarks << library.toUtf8();
        defaults.setObject(VLSharingService::sharedLibrariesKey, bookmarks);
        defaults.setObject(VLSharingService::sharingStateKey, on);
    }

    // The list file as the phone reads it.
    QVariantList listFile() const
    {
        return VLPropertyList::fromFile(sharedPath(QStringLiteral("sharedLibraries.xml"))).toList();
    }

    VLUserDefaults defaults;
};

// The names of every file below the folder, relative to it, sorted.
inline QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files << QDir(folder).relativeFilePath(walk.next());
    files.sort();
    return files;
}

// Unpacks the zip into the folder with the system's unzip; false when it fails.
inline bool unzip(const QString &zip, const QString &into)
{
    QProcess process;
    process.start(QStringLiteral("unzip"), {QStringLiteral("-q"), zip, QStringLiteral("-d"), into});
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace VLTest
