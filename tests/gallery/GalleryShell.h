#pragma once

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include "../window/SampleLibrary.h"
#include "GalleryProgram.h"
#include "app/AppController.h"
#include "app/VLDocumentController.h"
#include "batch/VLBatchSheets.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "document/VLDocumentSettings.h"
#include "document/VLFetcherRegistry.h"
#include "export/VLExportSheets.h"
#include "fetch/VLFetcher.h"
#include "fetch/VLFetcherFamilies.h"
#include "platform/VLUserDefaults.h"
#include "scan/VLScanSheets.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSheetRegistry.h"

// The application's shell as the window pictures need it: settings of their own in a scratch
// folder, holding the first run's values (the statistics line among them), the document controller
// and the application's delegate.
struct GalleryShell
{
    QTemporaryDir scratch;
    VLUserDefaults &defaults = firstRunDefaultsIn(scratch);
    VLDocumentController documents {defaults};
    AppController controller {defaults, documents};

    GalleryShell() { VLScanSheets::registerSheets(VLSheetRegistry::shared(), documents); }

    // The window of a sample library of the kind, written into its own folder of the scratch folder,
    // shown in the frame and active; any failure ends the program.
    VLLibraryWindow *openSampleWindow(const VLDocumentKind &kind, const QRect &frame)
    {
        const QDir kindFolder(scratch.filePath(kind.packageExtension));
        QDir().mkpath(kindFolder.path());
        QString error;
        const QString package
            = SampleLibrary::writePackage(kindFolder, kind, QDateTime::currentDateTime().addDays(1), &error);
        if (package.isEmpty())
            GalleryProgram::fail(QStringLiteral("cannot make a sample library: %1").arg(error));
        VLDocument *document = documents.openDocument(package, &error);
        if (!document)
            GalleryProgram::fail(QStringLiteral("cannot open the library: %1").arg(error));
        auto *window = new VLLibraryWindow(*document, documents, controller);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->resize(frame.size());
        window->move(frame.topLeft());
        window->show();
        if (!QTest::qWaitForWindowExposed(window, windowTimeoutMilliseconds))
            GalleryProgram::fail(QStringLiteral("the library window was not shown"));
        QApplication::setActiveWindow(window);
        return window;
    }

    static constexpr int windowTimeoutMilliseconds = 5000;

    // The book library's active sites (registry sources, in order), covers wanted or not, looked
    // up without the pause before a request.
    static void useBookSources(VLDocument *document, const QStringList &sources, bool covers)
    {
        QVariantList siteList;
        for (const QString &source : sources)
            siteList << QVariantMap {{VLFetcherRegistry::localeKey, source}, {VLFetcherRegistry::activeFlagKey, true}};
        VLUserDefaults::standardUserDefaults().setObject(VLDocumentKind::book().localeArrayKey, siteList);
        VLUserDefaults::standardUserDefaults().setObject(VLDocumentSettings::coverImagesStateKey, covers);
        document->reloadDefaults();
        VLFetcher::setRequestPause(std::chrono::milliseconds(0));
    }

private:
    static VLUserDefaults &firstRunDefaultsIn(const QTemporaryDir &folder)
    {
        VLUserDefaults::setStandardFolder(folder.filePath(QStringLiteral("defaults")));
        VLUserDefaults &standard = VLUserDefaults::standardUserDefaults();
        AppController::initialize(standard);
        VLFetcherFamilies::registerAll();
        VLBatchSheets::registerSheets(VLSheetRegistry::shared());
        VLExportSheets::registerSheets(VLSheetRegistry::shared());
        return standard;
    }
};
