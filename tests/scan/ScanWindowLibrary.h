#pragma once

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "../document/LibraryPackage.h"
#include "FetchTestSupport.h"
#include "LoopbackHttpServer.h"
#include "ScriptedFetcher.h"
#include "SiteHostsOverride.h"
#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "document/VLDocumentSettings.h"
#include "document/VLDocumentWindow.h"
#include "document/VLFetcherRegistry.h"
#include "fetch/VLFetcherFamilies.h"
#include "model/VLAttributeKeys.h"
#include "model/VLFetcherFactory.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "platform/VLUserDefaults.h"
#include "scan/VLScanWindowController.h"
#include "scan/VLTitleSpeaker.h"
#include "widgets/VLNamedSounds.h"
#include "widgets/VLPopUpButton.h"

// Counts what the scan window tells a library's window.
class CountingDocumentWindow : public VLDocumentWindow
{
public:
    void refresh() override { ++refreshes; }
    void doneAddingVideoScannedItem() override { ++scannedItems; }

    int refreshes = 0;
    int scannedItems = 0;
};

// What the window would have said aloud.
class HeardTitles : public VLTitleSpeaker
{
public:
    explicit HeardTitles(QStringList &heard)
        : m_heard(heard)
    {
    }
    void speak(const QString &text) override { m_heard << text; }
    void stop() override { }

private:
    QStringList &m_heard;
};

// Libraries without windows, opened by a document controller of their own, and a scan window of
// the test's following them; the sounds and spoken titles are heard instead of played, the timers
// are short and the libraries' sites are scripted (useSites) or served from a loopback server.
class ScanWindowTest : public ::testing::Test
{
protected:
    // Two book sites of different types: a catalogue and a shop.
    static inline const QString congress = QStringLiteral("VLFetcherBooksLOC");
    static inline const QString shop = QStringLiteral("VLFetcherBooksAmazonUS");
    static inline const QString congressSource = QStringLiteral("Books_US_LibraryOfCongress");
    static inline const QString shopSource = QStringLiteral("Books_US_Amazon");

    // A site of a library: its source, the scripted class that serves it and what it answers. A slow
    // site reads the page "/slow" of the server before it answers.
    struct Site
    {
        QString source;
        QString className;
        QString type;
        QVariantMap answer;
        QStringList fetchable = {VLAttributeKey::title};
        bool slow = false;
    };

    void SetUp() override
    {
        AppController::initialize(VLUserDefaults::standardUserDefaults());
        VLFetcherFamilies::registerAll();
        VLNamedSounds::setListener([this](const QString &name) { sounds << name; });
        VLTitleSpeaker::setMaker([this] { return std::make_unique<HeardTitles>(spoken); });
        m_pause = VLFetcher::requestPause();
        VLFetcher::setRequestPause(std::chrono::milliseconds(0));
        m_interval = VLScanWindowController::fetchInterval();
        m_fade = VLScanWindowController::fadeDuration();
        VLScanWindowController::setFetchInterval(std::chrono::milliseconds(5));
        VLScanWindowController::setFadeDuration(std::chrono::milliseconds(20));
        server.setPage(QStringLiteral("/slow"), "slow");
        // No library looks anything up online unless the test gives it sites.
        for (const VLDocumentKind *kind : scannedKinds())
            defaults().setObject(kind->localeArrayKey, QVariantList());
        window = std::make_unique<VLScanWindowController>(&documents);
    }

    void TearDown() override
    {
        window.reset();
        FetchSessionDrain();
        for (VLDocument *document : documents.documents())
            documents.closeDocument(document);
        VLNamedSounds::setListener({});
        VLTitleSpeaker::setMaker({});
        VLFetcher::setRequestPause(m_pause);
        VLScanWindowController::setFetchInterval(m_interval);
        VLScanWindowController::setFadeDuration(m_fade);
        for (const QString &className : std::as_const(m_registered))
            VLFetcherFactory::unregisterClass(className);
        for (const VLDocumentKind *kind : scannedKinds())
            defaults().removeObject(kind->localeArrayKey);
        defaults().removeObject(VLDocumentSettings::coverImagesStateKey);
        defaults().removeObject(VLDocumentSettings::speakTitlesStateKey);
    }

    static void FetchSessionDrain()
    {
        for (int turn = 0; turn < 20; ++turn) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }

    static QList<const VLDocumentKind *> scannedKinds()
    {
        return {&VLDocumentKind::book(), &VLDocumentKind::album(), &VLDocumentKind::comic()};
    }
    static VLUserDefaults &defaults() { return VLUserDefaults::standardUserDefaults(); }

    VLDocument *open(const LibraryPackage &package)
    {
        QString error;
        VLDocument *document = documents.openDocument(package.path(), &error);
        EXPECT_NE(document, nullptr) << error.toStdString();
        return document;
    }

    // The sites, in order, as the active sites of the kind's libraries.
    void useSites(const VLDocumentKind &kind, const QList<Site> &sites, bool covers = true)
    {
        QVariantList siteList;
        for (const Site &site : sites) {
            VLFetcherFactory::registerClass(site.className, [this, site]() -> std::unique_ptr<VLSiteFetcher> {
                auto fetcher = std::make_unique<ScriptedFetcher>(site.className);
                fetcher->siteType = site.type;
                fetcher->fetchable = site.fetchable;
                if (site.slow) {
                    fetcher->pages = {{QStringLiteral("main"), QUrl(server.baseUrl().toString() + "/slow")}};
                    fetcher->attributes = site.answer;
                } else {
                    fetcher->answerAtStart = site.answer;
                }
                made << fetcher.get();
                return fetcher;
            });
            m_registered << site.className;
            siteList << QVariantMap {
                {VLFetcherRegistry::localeKey, site.source}, {VLFetcherRegistry::activeFlagKey, true}};
        }
        defaults().setObject(kind.localeArrayKey, siteList);
        defaults().setObject(VLDocumentSettings::coverImagesStateKey, covers);
        for (VLDocument *document : documents.documents())
            document->reloadDefaults();
    }

    void chooseLater() { window->addNowLaterPopUpButton()->setCurrentIndex(VLScanWindowController::searchLater); }
    bool waitFor(const std::function<bool()> &condition) { return FetchTest::waitFor(condition); }
    // Serves the event loop until the window's cycle has run and ended.
    bool waitForCycleEnd()
    {
        return waitFor([this] { return !window->moreCodesToFetch() && !window->isFetching(); });
    }

    QStringList rowKeys() const { return window->codes().keys(); }
    QStringList statuses() const
    {
        QStringList shown;
        for (const QString &key : rowKeys())
            shown << window->codes().row(key)->status;
        return shown;
    }
    // The titles of the library's main list, front first.
    static QStringList titles(VLDocument *document, int count)
    {
        QStringList shown;
        const QStringList oids = document->mainList()->itemOids();
        for (const QString &oid : oids.mid(0, count))
            shown << document->itemForOid(oid)->value(VLAttributeKey::title).toString();
        return shown;
    }

    QTemporaryDir defaultsFolder;
    VLUserDefaults ownDefaults {defaultsFolder.path()};
    VLDocumentController documents {ownDefaults};
    VLTest::LoopbackHttpServer server;
    VLTest::SiteHostsOverride hosts {{FetchTest::testSite}, server.baseUrl()};
    std::unique_ptr<VLScanWindowController> window;
    QStringList sounds;
    QStringList spoken;
    QList<QPointer<ScriptedFetcher>> made;

private:
    QStringList m_registered;
    std::chrono::milliseconds m_pause {};
    std::chrono::milliseconds m_interval {};
    std::chrono::milliseconds m_fade {};
};
