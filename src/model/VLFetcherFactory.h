#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "model/VLSiteFetcher.h"

// Makes fetchers by the names of their classes ("VLFetcherBooksLOC"), for the library's sites.
//
// The fetch layer registers each family of fetcher classes from one function of its own that the
// program calls at start: a static library drops objects that only register themselves, since
// nothing refers to them. A class that is not registered (not built yet, or left out) makes no
// fetcher, and the sites it would serve are simply missing. Main thread only.
class VLFetcherFactory
{
public:
    using Maker = std::function<std::unique_ptr<VLSiteFetcher>()>;

    VLFetcherFactory() = delete;

    // Registers a class, replacing an earlier maker of the same name.
    static void registerClass(const QString &className, Maker maker);
    static void unregisterClass(const QString &className);
    static bool hasClass(const QString &className);

    // A new fetcher of the class; nothing when the class is not registered.
    static std::unique_ptr<VLSiteFetcher> create(const QString &className);

    // Grows with every change of the registered classes, so that what was worked out from them can
    // tell it is out of date.
    static quint64 generation();
};
