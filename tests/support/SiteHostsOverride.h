#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

namespace VLTest {

// Points sites at another base address (a LoopbackHttpServer) through the user setting that
// VLSiteHosts reads, for the life of this object; the setting is put back afterwards.
class SiteHostsOverride
{
public:
    SiteHostsOverride() = default;
    SiteHostsOverride(const QStringList &sites, const QUrl &baseUrl);
    ~SiteHostsOverride();

    SiteHostsOverride(const SiteHostsOverride &) = delete;
    SiteHostsOverride &operator=(const SiteHostsOverride &) = delete;

    // Any text, so that tests can also try entries that are not addresses.
    void set(const QString &site, const QVariant &baseUrl);

private:
    QVariant m_previous = savedSetting();
    static QVariant savedSetting();
};

} // namespace VLTest
