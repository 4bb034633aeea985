#pragma once

#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>

#include "EditorLibrary.h"
#include "FetchTestSupport.h"
#include "LoopbackHttpServer.h"
#include "ScriptedFetcher.h"
#include "SiteHostsOverride.h"
#include "document/VLDocumentSettings.h"
#include "document/VLFetcherRegistry.h"
#include "editor/VLBookController.h"
#include "fetch/VLFetcher.h"
#include "model/VLAttributeKeys.h"
#include "model/VLFetcherFactory.h"
#include "platform/VLUserDefaults.h"
#include "widgets/VLFetchGridView.h"
#include "widgets/VLNamedSounds.h"
#include "widgets/VLProgressIndicator.h"
#include "window/VLSheetHost.h"

// The values a progress bar showed, each time it was painted, without repeats.
class PaintedValues : public QObject
{
public:
    explicit PaintedValues(VLProgressIndicator *bar)
        : m_bar(bar)
    {
        bar->installEventFilter(this);
    }

    QList<double> values;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_bar && event->type() == QEvent::Paint
            && (values.isEmpty() || values.constLast() != m_bar->doubleValue()))
            values << m_bar->doubleValue();
        return false;
    }

private:
    VLProgressIndicator *m_bar;
};

// The editor's library with the sounds heard instead of played, sites looked up at once (no pause
// before a request) and a loopback server for sites that read pages. useSites() makes the library's
// site list of scripted sites.
class LookupLibrary : public EditorLibrary
{
public:
    // A source of the book registry and the scripted site that serves it. A slow site reads the
    // page "/slow" of the server before it answers.
    struct Site
    {
        QString source;
        QString className;
        QString type;
        QVariantMap answer;
        QStringList fetchable = {VLAttributeKey::title};
        bool slow = false;
    };

    explicit LookupLibrary(const VLDocumentKind &kind = VLDocumentKind::book())
        : EditorLibrary(kind)
    {
        VLNamedSounds::setListener([this](const QString &name) { sounds << name; });
        m_pause = VLFetcher::requestPause();
        VLFetcher::setRequestPause(std::chrono::milliseconds(0));
        server.setPage(QStringLiteral("/slow"), "slow");
    }
    ~LookupLibrary()
    {
        server.setStalled(false);
        if (sheet() && sheet()->isVisible())
            sheet()->reject();
        VLNamedSounds::setListener({});
        VLFetcher::setRequestPause(m_pause);
        for (const QString &className : std::as_const(m_registered))
            VLFetcherFactory::unregisterClass(className);
        defaults().removeObject(kind.localeArrayKey);
        defaults().removeObject(VLDocumentSettings::coverImagesStateKey);
    }

    static VLUserDefaults &defaults() { return VLUserDefaults::standardUserDefaults(); }
    // Serves the event loop for a while, so that what a stopped look-up still had on its way would
    // have arrived.
    static void serveEventsFor(int milliseconds)
    {
        const QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // The sources, in order, as the library's active sites.
    void useSites(const QList<Site> &sites, bool covers = true)
    {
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
        }
        QStringList sources;
        for (const Site &site : sites)
            sources << site.source;
        useSources(sources, covers);
    }
    // The sources, in order, as the library's active sites, served by their own classes.
    void useSources(const QStringList &sources, bool covers = true)
    {
        QVariantList siteList;
        for (const QString &source : sources) {
            siteList << QVariantMap {{VLFetcherRegistry::localeKey, source}, {VLFetcherRegistry::activeFlagKey, true}};
        }
        defaults().setObject(kind.localeArrayKey, siteList);
        defaults().setObject(VLDocumentSettings::coverImagesStateKey, covers);
        document->reloadDefaults();
    }

    void addItem()
    {
        command(VLMenuTag::AddItem);
        ASSERT_NE(sheet(), nullptr);
        ASSERT_TRUE(sheet()->isVisible());
    }
    void search() { QTest::mouseClick(button("searchButton"), Qt::LeftButton); }
    bool waitForLookupEnd()
    {
        return FetchTest::waitFor([this] { return !editor<VLItemController>()->isFetching(); });
    }
    QString status() const { return sheet()->findChild<QLabel *>(QStringLiteral("searchStatus"))->text(); }
    VLProgressIndicator *bar() const { return sheet()->findChild<VLProgressIndicator *>("searchIndicator"); }
    VLFetchGridView *grid() const { return sheet()->findChild<VLFetchGridView *>(QStringLiteral("fetchGrid")); }
    // The warning sheet open on the editor, if any.
    QMessageBox *alert() const
    {
        for (QMessageBox *box : sheet()->findChildren<QMessageBox *>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }

    VLTest::LoopbackHttpServer server;
    VLTest::SiteHostsOverride hosts {{FetchTest::testSite}, server.baseUrl()};
    QStringList sounds;
    // The fetchers the sites made, in order (the library also makes one of each to learn what its
    // sites can fill); a run's fetchers go when it ends.
    QList<QPointer<ScriptedFetcher>> made;
    // Those that were asked for a code.
    QList<ScriptedFetcher *> asked() const
    {
        QList<ScriptedFetcher *> started;
        for (const QPointer<ScriptedFetcher> &fetcher : made) {
            if (fetcher && fetcher->starts > 0)
                started << fetcher;
        }
        return started;
    }

private:
    QStringList m_registered;
    std::chrono::milliseconds m_pause {};
};
