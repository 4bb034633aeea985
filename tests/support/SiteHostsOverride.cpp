/*
 * Edits the dictionary of site addresses kept in the user defaults under one key, and on
 * destruction writes back whatever that key held when the object was made.
 */
#include "SiteHostsOverride.h"

#include "foundation/VLSiteHosts.h"
#include "platform/VLUserDefaults.h"

namespace VLTest {

SiteHostsOverride::SiteHostsOverride(const QStringList &sites, const QUrl &baseUrl)
{
    // The initializer of m_previous has already read the setting by now, before this loop changes
    // it.
    for (const QString &site : sites)
        set(site, baseUrl.toString());
}

SiteHostsOverride::~SiteHostsOverride()
{
    VLUserDefaults::standardUserDefaults().setObject(VLSiteHosts::userDefaultsKey, m_previous);
}

void SiteHostsOverride::set(const QString &site, const QVariant &baseUrl)
{
    VLUserDefaults &defaults = VLUserDefaults::standardUserDefaults();
    QVariantMap hosts = defaults.dictionaryForKey(VLSiteHosts::userDefaultsKey);
    hosts.insert(site, baseUrl);
    defaults.setObject(VLSiteHosts::userDefaultsKey, hosts);
}

QVariant SiteHostsOverride::savedSetting()
{
    return VLUserDefaults::standardUserDefaults().objectForKey(VLSiteHosts::userDefaultsKey);
}

} // namespace VLTest
