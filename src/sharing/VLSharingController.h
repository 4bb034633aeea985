#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <memory>

#include "sharing/VLSharingService.h"

class VLSharingExportController;
class VLUserDefaults;
class VLWebServer;
struct VLWebRequest;

// Shares the libraries the user chose, read-only, with the phone app on the local network: it keeps
// one record per shared library, writes the list file "sharedLibraries.xml" that the phone reads
// first, serves the shared folder over HTTP under the service type "_vellumo2._tcp." and has each
// library exported (VLSharingExportController) when it has no complete export, after it was
// saved, and when the phone asks for it.
//
// The records belong to the main thread. The server's thread reads a copy of the ids and URLs
// that is replaced whole whenever the records change, and hands export requests to the main thread.
class VLSharingController : public QObject, public VLSharingService
{
    Q_OBJECT

public:
    static const QString listFileName;
    static const QString serviceType;
    static const QString serviceNameFormat;

    struct Record
    {
        QUrl url;
        QString name;
        QString filename;
        QString type;
        qint64 id = 0;
        int status = 0;
        quint64 fileSize = 0;
        quint64 itemCount = 0;
    };

    // Shares into the folder (the program's shared folder unless a test gives its own): loads the
    // records and, when sharing is on, starts.
    explicit VLSharingController(VLUserDefaults &defaults, const QString &sharedFolder = QString(),
        QObject *parent = nullptr);
    ~VLSharingController() override;

    bool isAvailable() const override { return true; }
    void loadSharedLibraries() override;
    void processSharingStatus() override;
    void prepareForSharing() override;

    void startSharing();
    void stopSharing();

    // Removes every direct entry of the folder that is neither the list file nor a folder named by
    // one of the ids; a link is removed as a link.
    static void prunePath(const QString &folder, const QStringList &ids);
    bool isExportCompleteForId(qint64 id) const;
    quint64 fileSizeForId(qint64 id) const;
    // The items of the library's kind in the store, read from a read-only connection that waits
    // at most the busy time-out for a writer; 0 when the store cannot be read.
    static quint64 itemCountFromDatabaseFile(const QString &path, const QString &itemEntityName);
    static constexpr int defaultItemCountBusyTimeout = 2000;
    static void setItemCountBusyTimeout(int milliseconds);

    QVariantList serializableSharedLibraries() const;
    void writeSharedLibraryList() const;

    // A request the server read, on the server's thread.
    void receivedURL(const VLWebRequest &request);
    // An export's end: the library's record takes what its folder now holds.
    void exportedURL(const QUrl &library);
    // A save of the library with the id: its old export goes at once and a new one is queued.
    void savedLibrary(qint64 id);

    QList<Record> sharedLibraries() const { return m_records; }
    QString sharedFolder() const { return m_sharedFolder; }
    VLWebServer *webServer() const { return m_webServer.get(); }
    VLSharingExportController &exportController() const { return *m_exports; }

private:
    void publishRecords();

    VLUserDefaults &m_defaults;
    QString m_sharedFolder;
    // Canonical, read by the server's thread; fixed while the server runs.
    QString m_servedFolder;
    std::unique_ptr<VLSharingExportController> m_exports;
    std::unique_ptr<VLWebServer> m_webServer;
    QList<Record> m_records;
    // The ids and URLs of the records, for the server's thread.
    mutable QMutex m_publishedLock;
    QList<std::pair<qint64, QUrl>> m_published;
};
