#pragma once

#include <QString>
#include <chrono>

// The pace some catalogues ask of their visitors: one request per interval, per site, for the whole
// program. A library's fetchers are made anew for every run and two sessions may look up at once,
// so the time of the last request belongs to the site, never to a fetcher object. Main thread only.
class VLCatalogueRateLimit
{
public:
    using Clock = std::chrono::steady_clock;

    VLCatalogueRateLimit() = delete;

    // How long a request to the site must still wait; zero when it may go now.
    static std::chrono::milliseconds waitBefore(const QString &site);
    // Notes that a request to the site goes out at that moment.
    static void noteRequest(const QString &site, Clock::time_point when);

    // The interval between two requests to one site (6 s).
    static void setInterval(std::chrono::milliseconds interval);
    static std::chrono::milliseconds interval();
};
