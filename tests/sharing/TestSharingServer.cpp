/*
 * Runs a real sharing service on the loopback address inside the test process and asks it for
 * files through Qt's network classes, curl and raw sockets. The fixture exports one library,
 * shares it and starts the service; a test then builds its targets from the library's id and
 * compares the answers with the files on disk. Several tests first put something awkward into the
 * served folder: links, a very large file, a FIFO. The last test needs no server and calls the
 * path resolver directly.
 */
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include "FakeServicePublisher.h"
#include "RawHttpClient.h"
#include "SharingFixture.h"
#include "foundation/URLCategory.h"
#include "net/VLWebServer.h"
#include "sharing/VLSharingController.h"
#include "sharing/VLSharingExport.h"
#include "sharing/VLSharingRequest.h"

namespace {

using VLTest::SharingHome;

// An empty array stands both for an empty file and for one that cannot be opened.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A shared library exported, and the service sharing it on 127.0.0.1.
class SharingServer : public ::testing::Test
{
protected:
    // The order matters: the listen address and the publisher factory are static settings that
    // must be in place before the controller starts its server, and the export must be on disk
    // before it is shared. A failed ASSERT here makes gtest skip the test body but still run
    // TearDown.
    void SetUp() override
    {
        VLWebServer::setListenAddress(QHostAddress::LocalHost);
        VLTest::FakeServicePublisher::install();
        library = VLTest::makeSharedLibrary(
            home.librariesFolder(), QStringLiteral("Books"), VLDocumentKind::book(), {{QStringLiteral("One"), true}});
        // The id names both the folder below the shared folder and the zip in it: for id 42 the
        // zip is 42/42.zip.
        id = QString::number(VLCategory::nodeID(QUrl::fromLocalFile(library)));
        const auto job = VLSharingExport::prepare(library, home.sharedFolder(), home.workFolder());
        ASSERT_TRUE(job && VLSharingExport::run(*job).complete);
        home.share({library}, true);
        service = std::make_unique<VLSharingController>(home.defaults, home.sharedFolder());
        ASSERT_TRUE(service->webServer() && service->webServer()->isStarted());
        port = service->webServer()->port();
    }
    // The service goes first, while its settings still hold. The settings are static and outlive
    // the fixture, so a limit changed by one test would otherwise reach the next.
    void TearDown() override
    {
        service.reset();
        VLWebServer::resetLimits();
        VLWebServer::setListenAddress(QHostAddress::Any);
    }

    // Sends the target byte for byte. A URL class could tidy dot segments or escapes before they
    // reach the server, and the path tests depend on them arriving as written. Gives nothing when
    // the connection fails; readReply is told about HEAD because such a reply has no body to wait
    // for.
    std::optional<VLTest::RawHttpClient::Reply> get(const QByteArray &target, const QByteArray &method = "GET") const
    {
        VLTest::RawHttpClient client;
        if (!client.connectTo(port))
            return std::nullopt;
        client.send(method + ' ' + target + " HTTP/1.1\r\nHost: here\r\nConnection: close\r\n\r\n");
        return client.readReply(method == "HEAD");
    }

    SharingHome home;
    QString library;
    QString id;
    std::unique_ptr<VLSharingController> service;
    // Copied from the running server, so a test that restarts sharing has to read it again.
    quint16 port = 0;
};

TEST_F(SharingServer, APhoneReadsTheListThenDownloadsTheZip)
{
    QNetworkAccessManager network;
    // Waits in a local event loop, which makes the asynchronous request look like a plain call.
    // The pair holds the status and the body or, for HEAD, the Content-Length header as text.
    const auto fetch = [&](const QString &path, bool head = false) {
        const QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path)));
        QNetworkReply *reply = head ? network.head(request) : network.get(request);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // Deletion is deferred until an event loop runs again, so the reply can still be read in
        // the return statement.
        reply->deleteLater();
        return std::pair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            head ? reply->header(QNetworkRequest::ContentLengthHeader).toByteArray() : reply->readAll());
    };
    const auto list = fetch(QStringLiteral("/sharedLibraries.xml"));
    EXPECT_EQ(list.first, 200);
    const QVariantList libraries = VLPropertyList::fromData(list.second).toList();
    // Must stop the test on failure, since at(0) below needs an element.
    ASSERT_EQ(libraries.size(), 1);
    EXPECT_EQ(libraries.at(0).toMap().value(QStringLiteral("id")).toString(), id);
    EXPECT_EQ(libraries.at(0).toMap().value(QStringLiteral("status")), QVariant(qlonglong(1)));

    const QString zipPath = home.sharedPath(id + QLatin1Char('/') + id + QStringLiteral(".zip"));
    const auto zip = fetch(QLatin1Char('/') + id + QLatin1Char('/') + id + QStringLiteral(".zip"));
    EXPECT_EQ(zip.first, 200);
    EXPECT_EQ(zip.second, contentsOf(zipPath));
    const auto head = fetch(QLatin1Char('/') + id + QLatin1Char('/') + id + QStringLiteral(".zip"), true);
    EXPECT_EQ(head.first, 200);
    EXPECT_EQ(head.second.toLongLong(), QFileInfo(zipPath).size());

    QTemporaryDir downloads;
    const QString downloaded = QDir(downloads.path()).filePath(QStringLiteral("library.zip"));
    QProcess curl;
    // With -f curl exits with an error on an HTTP failure status, so the exit code also covers the
    // status. The query after the zip's name must not change which file is found.
    curl.start(QStringLiteral("curl"), {QStringLiteral("-sf"), QStringLiteral("-o"), downloaded,
                                           QStringLiteral("http://127.0.0.1:%1/%2/%2.zip?for=phone").arg(port).arg(id)});
    ASSERT_TRUE(curl.waitForStarted()) << "curl is missing: scripts/install-deps installs it";
    // The server answers on its own thread; the curl process only needs this one to wait.
    ASSERT_TRUE(curl.waitForFinished(-1));
    EXPECT_EQ(curl.exitCode(), 0);
    EXPECT_EQ(contentsOf(downloaded), contentsOf(zipPath));
}

TEST_F(SharingServer, NoTargetReachesAFileOutsideTheSharedFolder)
{
    // The marker lies outside the served tree and holds a text that no reply may contain.
    const QString marker = QDir(home.path()).filePath(QStringLiteral("marker.txt"));
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("outside marker");
    file.close();
    // Links inside the served tree that lead out of it; pruning would remove them at the next load.
    const QDir published(home.sharedPath(id));
    // Three ways out: an absolute link to the file, a link to a whole folder, and a relative link,
    // which is followed from the folder it stands in.
    ASSERT_TRUE(QFile::link(marker, published.filePath(QStringLiteral("out.txt"))));
    ASSERT_TRUE(QFile::link(home.path(), published.filePath(QStringLiteral("up"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("../../../marker.txt"), published.filePath(QStringLiteral("relative.txt"))));

    struct Case
    {
        QByteArray target;
        int status;
    };
    // The targets try plain and percent-encoded dot segments, the links, absolute paths, NUL bytes
    // and bare folders. "%252e" decodes once to the literal text "%2e"; a second decoding would
    // turn it into a dot. Bytes that are not UTF-8 give 400 instead of 404, and dots after the
    // question mark belong to the query, so that request succeeds.
    const Case cases[] = {
        {"/../../../marker.txt", 404},
        {"/%2e%2e/%2e%2e/%2e%2e/marker.txt", 404},
        {"/%2E%2E%2F%2E%2E%2F%2E%2E%2Fmarker.txt", 404},
        {"/%252e%252e/%252e%252e/%252e%252e/marker.txt", 404},
        {"/" + id.toUtf8() + "/out.txt", 404},
        {"/" + id.toUtf8() + "/relative.txt", 404},
        {"/" + id.toUtf8() + "/up/marker.txt", 404},
        {"/" + QFile::encodeName(marker), 404},
        {"//" + QFile::encodeName(marker).mid(1), 404},
        {"/sharedLibraries.xml%00.txt", 404},
        {"/" + id.toUtf8() + "%00/" + id.toUtf8() + ".zip", 404},
        {"/%ff%fe", 400},
        {"/", 404},
        {"/" + id.toUtf8(), 404},
        {"/" + id.toUtf8() + "/", 404},
        {"/./sharedLibraries.xml", 404},
        {"/sharedLibraries.xml?../../marker.txt", 200},
    };
    for (const Case &test : cases) {
        const auto reply = get(test.target);
        ASSERT_TRUE(reply) << test.target.toStdString();
        EXPECT_EQ(reply->status, test.status) << test.target.toStdString();
        // Checked apart from the status, as an error reply could still carry the file's text.
        EXPECT_FALSE(reply->body.contains("outside marker")) << test.target.toStdString();
    }
}

TEST_F(SharingServer, AHugeFileStreamsToASlowReaderWhileOthersAreServed)
{
    const QString huge = home.sharedPath(id + QStringLiteral("/huge.bin"));
    constexpr qint64 size = qint64(1) << 30;
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Growing the file by resize writes no data; the new bytes read as zeros, which the
        // reading loop below relies on.
        ASSERT_TRUE(file.resize(size));
    }
    QTcpSocket slow;
    // Without a limit Qt would keep taking bytes into memory. With 64 KiB the socket stops
    // reading, the system's buffers fill and the server has to wait for this client.
    slow.setReadBufferSize(64 * 1024);
    slow.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(slow.waitForConnected(5000));
    slow.write("GET /" + id.toUtf8() + "/huge.bin HTTP/1.1\r\nHost: here\r\n\r\n");
    QByteArray received;
    // A read may run past the blank line, so the buffer can already hold the first zeros of the
    // body.
    while (!received.contains("\r\n\r\n") && slow.waitForReadyRead(5000))
        received += slow.read(4096);
    ASSERT_TRUE(received.contains("\r\n\r\n"));
    EXPECT_TRUE(received.startsWith("HTTP/1.1 200"));
    // Lower case makes the header's spelling irrelevant; the value expected is 1073741824.
    EXPECT_TRUE(received.toLower().contains("content-length: " + QByteArray::number(size)));

    // The slow client has taken only a little; another is served meanwhile.
    const auto list = get("/sharedLibraries.xml");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->status, 200);
    EXPECT_EQ(list->body, contentsOf(home.sharedPath(QStringLiteral("sharedLibraries.xml"))));

    // The slow client goes on reading zeros from where it stopped.
    qint64 more = 0;
    // 4 MiB is 64 times the socket's read buffer. The loop also ends when no new data comes for
    // five seconds, and the count after it then fails the test.
    while (more < 4 * 1024 * 1024 && slow.waitForReadyRead(5000)) {
        const QByteArray piece = slow.read(64 * 1024);
        EXPECT_EQ(piece.count('\0'), piece.size());
        more += piece.size();
    }
    EXPECT_GE(more, 4 * 1024 * 1024);
}

TEST_F(SharingServer, AClientThatStopsReadingIsClosedAfterTheTransferTimeOut)
{
    // The time-out is changed while sharing is stopped, so that the restarted server runs with it;
    // the restart may also bring another port.
    service->stopSharing();
    VLWebServer::setTransferTimeout(std::chrono::seconds(1));
    service->startSharing();
    port = service->webServer()->port();
    const QString huge = home.sharedPath(id + QStringLiteral("/huge.bin"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 256 MiB is far more than the socket buffers hold, so the server cannot finish sending to
        // a client that does not read.
        ASSERT_TRUE(file.resize(qint64(256) << 20));
    }
    VLTest::RawHttpClient stalled;
    ASSERT_TRUE(stalled.connectTo(port));
    stalled.send("GET /" + id.toUtf8() + "/huge.bin HTTP/1.1\r\nHost: here\r\n\r\n");
    // Never read: the socket's buffers fill and the server stops moving bytes, then gives up.
    EXPECT_TRUE(stalled.isClosedByServer());
}

// Opening a FIFO for reading waits for a writer; the server must refuse it at once, and turning
// sharing off must not wait for it.
TEST_F(SharingServer, AFifoInTheSharedFolderIsRefusedAtOnceAndSharingStillStops)
{
    const QByteArray fifo = QFile::encodeName(home.sharedPath(id + QStringLiteral("/pipe.xml")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    const auto reply = get("/" + id.toUtf8() + "/pipe.xml");
    // Stopping runs on another thread so that its time can be measured. The explicit async policy
    // matters: a deferred task would not start by itself, and wait_for would not report it ready.
    auto stopped = std::async(std::launch::async, [this] { service->stopSharing(); });
    const bool stoppedInTime = stopped.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
    if (!stoppedInTime) {
        // A writer lets a server that waits in opening the FIFO go on, so that the test ends.
        const int writer = ::open(fifo.constData(), O_WRONLY | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }
    // The checks come after this wait because a failing ASSERT returns from the test, and the
    // future's destructor would then block until the stop had ended.
    stopped.wait();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404);
    EXPECT_TRUE(stoppedInTime);
    EXPECT_FALSE(service->webServer()->isStarted());
}

TEST(SharingRequestReader, ResolvesOnlyPlainPathsBelowTheFolder)
{
    QTemporaryDir folder;
    // The temporary folder's own path may contain links; the canonical form is what the resolved
    // path is compared with below.
    const QString root = QFileInfo(folder.path()).canonicalFilePath();
    QFile(QDir(root).filePath(QStringLiteral("a b.xml"))).open(QIODevice::WriteOnly);
    QDir(root).mkdir(QStringLiteral("sub"));
    EXPECT_EQ(VLSharingRequest::resolve(root, "/a%20b.xml").status, 200);
    EXPECT_EQ(VLSharingRequest::resolve(root, "/a%20b.xml").path, QDir(root).filePath(QStringLiteral("a b.xml")));
    EXPECT_EQ(VLSharingRequest::resolve(root, "/sub").status, 404);
    // The target would lead back to an existing file inside the folder, yet it is refused: dot
    // segments are not collapsed.
    EXPECT_EQ(VLSharingRequest::resolve(root, "/sub/../a%20b.xml").status, 404);
    EXPECT_EQ(VLSharingRequest::resolve(QString(), "/a%20b.xml").status, 404);
    // "%c0%ae" is an overlong encoding of a dot and thus invalid UTF-8, which gives 400 like other
    // undecodable targets.
    EXPECT_EQ(VLSharingRequest::resolve(root, "/%c0%ae%c0%ae/x").status, 400);
}

} // namespace
