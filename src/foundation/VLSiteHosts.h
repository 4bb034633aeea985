#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Where each web site the program talks to lives. The shipped table (resources/siteHosts.json)
// maps a site name to its base address, scheme and host (and a port when one is needed). Two
// layers can replace single entries, so that a moved site needs no new build and tests can point
// every site at a server of their own:
//   - the user setting "Site Hosts Key", a dictionary of the same shape;
//   - the environment variable VELLUMO_SITE_HOSTS, naming a JSON file of the same shape, which
//     wins over both.
// Only http and https addresses with a host count; anything else in a layer is ignored, so the
// entry below it stays in force.
class VLSiteHosts
{
public:
    static const QString userDefaultsKey;
    static const char environmentVariable[];

    // The base address of a site ("https://www.comics.org"), without a trailing "/"; empty for a
    // site that no layer names.
    static QUrl baseUrl(const QString &site);

    // An address on a site: the base address followed by the given path and query
    // ("/issue/123/"); empty for an unknown site.
    static QUrl url(const QString &site, const QString &pathAndQuery);

    // The base address's host and port as they appear in links ("www.comics.org",
    // "127.0.0.1:8080"); empty for an unknown site.
    static QString authority(const QString &site);

    // The name under which all host names of a site are found: its host without a leading
    // "www." ("comics.org"); empty for an unknown site.
    static QString domain(const QString &site);

    // Whether a host name belongs to a site: the site's domain itself or a name under it
    // ("www.comics.org", "comics.org"), but not a name that merely ends in the same letters
    // ("notcomics.org").
    static bool isHostOfSite(const QString &host, const QString &site);

    // Whether the address is on a site that some layer configures with a plain "http" base
    // address (same host and port): requests there stay on http instead of being made secure.
    static bool isPlainHttpSite(const QUrl &url);

    // The names of the sites in the shipped table.
    static QStringList shippedSites();
};
