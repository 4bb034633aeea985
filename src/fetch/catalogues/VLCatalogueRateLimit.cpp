/*
 * Keeps the time of the last noted request per site and works out from it how long the next one
 * must wait; asking records nothing, so a caller must also note each request it sends.
 */
#include "fetch/catalogues/VLCatalogueRateLimit.h"

#include <QHash>

namespace {

std::chrono::milliseconds s_interval {6000};

QHash<QString, VLCatalogueRateLimit::Clock::time_point> &lastRequests()
{
    static QHash<QString, VLCatalogueRateLimit::Clock::time_point> requests;
    return requests;
}

} // namespace

std::chrono::milliseconds VLCatalogueRateLimit::waitBefore(const QString &site)
{
    const auto last = lastRequests().constFind(site);
    if (last == lastRequests().cend())
        return std::chrono::milliseconds::zero();
    // Computed on every call, so a changed interval also applies to requests already noted: with
    // 6000 ms, a request noted 2.5 s ago leaves 3500 ms.
    const auto remaining = *last + s_interval - Clock::now();
    if (remaining <= Clock::duration::zero())
        return std::chrono::milliseconds::zero();
    // Rounded up: a timer that fires a fraction early would only find the site still closed.
    return std::chrono::ceil<std::chrono::milliseconds>(remaining);
}

void VLCatalogueRateLimit::noteRequest(const QString &site, Clock::time_point when)
{
    lastRequests().insert(site, when);
}

void VLCatalogueRateLimit::setInterval(std::chrono::milliseconds interval)
{
    s_interval = interval;
}

std::chrono::milliseconds VLCatalogueRateLimit::interval()
{
    return s_interval;
}
