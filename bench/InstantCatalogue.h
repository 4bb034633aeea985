#pragma once

// What the benchmarks that look books up share: a home of their own, and the book libraries' one
// site a catalogue that answers every code at once with a title.

#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "ScriptedFetcher.h"
#include "app/AppController.h"
#include "document/VLDocumentKind.h"
#include "document/VLFetcherRegistry.h"
#include "fetch/VLFetcher.h"
#include "fetch/VLFetcherFamilies.h"
#include "model/VLAttributeKeys.h"
#include "model/VLFetcherFactory.h"
#include "platform/VLUserDefaults.h"

namespace InstantCatalogue {

// Settings and libraries of the run go to a folder that goes with it, before the application exists.
inline void useOwnHome(const QTemporaryDir &home)
{
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// What the catalogue answers for every code.
inline QVariantMap answer()
{
    return {{VLAttributeKey::title, QStringLiteral("Found")}};
}

// Starts the program's registrations and makes the US catalogue an instant scripted site, the one
// site of book libraries. Answers the settings.
inline VLUserDefaults &start()
{
    const QString siteClass = QStringLiteral("VLFetcherBooksLOC");
    VLUserDefaults &defaults = VLUserDefaults::standardUserDefaults();
    AppController::initialize(defaults);
    VLFetcherFamilies::registerAll();
    VLFetcher::setRequestPause(std::chrono::milliseconds(0));
    VLFetcherFactory::registerClass(siteClass, [siteClass]() -> std::unique_ptr<VLSiteFetcher> {
        auto fetcher = std::make_unique<ScriptedFetcher>(siteClass);
        fetcher->siteType = QStringLiteral("Catalogue");
        fetcher->answerAtStart = answer();
        return fetcher;
    });
    defaults.setObject(VLDocumentKind::book().localeArrayKey,
        QVariantList {QVariantMap {{VLFetcherRegistry::localeKey, QStringLiteral("Books_US_LibraryOfCongress")},
            {VLFetcherRegistry::activeFlagKey, true}}});
    return defaults;
}

} // namespace InstantCatalogue
