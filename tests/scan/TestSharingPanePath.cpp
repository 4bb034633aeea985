/*
 * Follows one library through sharing from start to finish: it is ticked in the preferences,
 * sharing is switched on, the export writes a zip and an entry in the list file, and a raw HTTP
 * client downloads the zip. The preferences window and the web server work on the same sharing
 * service. The export runs by polling, so the test waits for the list entry before it touches the
 * zip.
 */
#include <QTableView>
#include <QToolBar>
#include <gtest/gtest.h>

#include "FakeLibraryQuery.h"
#include "FakeServicePublisher.h"
#include "PreferencesFixture.h"
#include "RawHttpClient.h"
#include "SharingFixture.h"
#include "app/VLSettingsSharingTableCellView.h"
#include "foundation/URLCategory.h"
#include "net/VLWebServer.h"
#include "sharing/VLSharingController.h"
#include "sharing/VLSharingExportController.h"
#include "widgets/VLCheckboxButton.h"

namespace {

class SharingFromThePreferences : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        VLWebServer::setListenAddress(QHostAddress::LocalHost);
        VLTest::FakeServicePublisher::install();
    }
    // The controller goes first, before the settings change under it. Address and poll interval
    // are static and would otherwise carry over into later tests.
    void TearDown() override
    {
        controller.reset();
        VLWebServer::setListenAddress(QHostAddress::Any);
        VLSharingExportController::setPollInterval(VLSharingExportController::defaultPollInterval);
    }
};

TEST_F(SharingFromThePreferences, ALibraryTickedWithSharingOnIsPublishedAndDownloaded)
{
    VLTest::SharingHome home;
    const QString library = VLTest::makeSharedLibrary(home.librariesFolder(), QStringLiteral("Novels"),
        VLDocumentKind::book(), {{QStringLiteral("One"), true}, {QStringLiteral("Two")}});
    // The id is derived from the library's URL. It names both the folder and the zip, on disk and
    // in the request: id/id.zip.
    const QString id = QString::number(VLCategory::nodeID(QUrl::fromLocalFile(library)));
    writeFirstRun();
    // A poll as the program's, shortened.
    VLSharingExportController::setPollInterval(std::chrono::milliseconds(20));
    VLSharingController service(*defaults, home.sharedFolder());
    // The controller takes ownership through the unique_ptr below; the raw pointer is kept so that
    // the test can deliver the result itself once the pane is open.
    auto *query = new FakeLibraryQuery;
    open(std::make_unique<VLPreferencesController>(*defaults, std::unique_ptr<VLLibraryQuery>(query), service));
    QToolBar *toolbar = child<QToolBar>(QStringLiteral("VLPreferences Toolbar"));
    QTest::mouseClick(toolbar->widgetForAction(child<QAction>(QStringLiteral("Sharing ToolbarItem"))), Qt::LeftButton);
    query->finish({{QFileInfo(library).completeBaseName(), library, VLDocumentKind::book().libraryKindText, QDateTime()}});

    auto *table = child<QTableView>(QStringLiteral("sharingTableView"));
    const QRect row = table->visualRect(table->model()->index(0, 0));
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // table.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, VLSettingsSharingTableCellView::checkboxRect(row).center());
    auto *sharingBox = child<VLCheckboxButton>(QStringLiteral("sharingStateButton"));
    ASSERT_TRUE(sharingBox->isEnabled());
    QTest::mouseClick(sharingBox, Qt::LeftButton);
    ASSERT_TRUE(service.webServer() && service.webServer()->isStarted());

    // A missing list or entry yields 0 through the default values, so the check can be repeated
    // before anything has been written.
    const auto listed = [&home] {
        return home.listFile().value(0).toMap().value(QStringLiteral("status")).toInt() == 1;
    };
    ASSERT_TRUE(QTest::qWaitFor(listed, 60000));
    const QString zip = home.sharedPath(id + QLatin1Char('/') + id + QStringLiteral(".zip"));
    QFile published(zip);
    ASSERT_TRUE(published.open(QIODevice::ReadOnly));
    EXPECT_EQ(home.listFile().value(0).toMap().value(QStringLiteral("fileSize")), QVariant(qlonglong(published.size())));

    VLTest::RawHttpClient phone;
    ASSERT_TRUE(phone.connectTo(service.webServer()->port()));
    phone.send("GET /" + id.toUtf8() + '/' + id.toUtf8() + ".zip HTTP/1.1\r\nHost: here\r\n\r\n");
    const auto reply = phone.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // Only size() has been used on the open file so far, so readAll() starts at the first byte and
    // returns the whole zip.
    EXPECT_EQ(reply->body, published.readAll());
}

} // namespace
