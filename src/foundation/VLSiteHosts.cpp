/*
 * Resolves a site's name to its base address and answers questions about hosts from it. Three
 * tables are consulted in order: the JSON file named by the environment variable, the user
 * defaults, and the table shipped in the bundle. The first usable entry wins, and building
 * addresses, domains and host checks all go through that one lookup, so an override affects them
 * alike.
 */
#include "foundation/VLSiteHosts.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>

#include "platform/VLBundle.h"
#include "platform/VLUserDefaults.h"

const QString VLSiteHosts::userDefaultsKey = QStringLiteral("Site Hosts Key");
const char VLSiteHosts::environmentVariable[] = "VELLUMO_SITE_HOSTS";

namespace {

const QString wwwPrefix = QStringLiteral("www.");

// A base address as a layer writes it, or an empty address when it is not one we may use.
QUrl usableBaseUrl(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return {};
    const QUrl url(value.toString(), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    // Callers append a path as text, which after a query or fragment would become part of it; user
    // info would show up in the authority.
    if (url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return {};
    QUrl base = url.adjusted(QUrl::StripTrailingSlash);
    // Stripping turns "/shop/" into "/shop" but leaves a lone "/", which would double the slash of
    // an appended path.
    if (base.path() == QLatin1String("/"))
        base.setPath(QString());
    return base;
}

const QVariantMap &shippedTable()
{
    static const QVariantMap table = VLBundle::jsonForResource(QStringLiteral("siteHosts")).toMap();
    return table;
}

// The file named by the environment is read again only when it changes, since lookups come for
// every code read from a text.
QVariantMap environmentTable()
{
    const QString path = qEnvironmentVariable(VLSiteHosts::environmentVariable);
    if (path.isEmpty())
        return {};

    // Guards the three cached values below; the table is returned as a copy made while the lock is
    // held.
    static QMutex mutex;
    static QString cachedPath;
    static QDateTime cachedModified;
    static QVariantMap cachedTable;
    const QMutexLocker locker(&mutex);

    const QDateTime modified = QFileInfo(path).lastModified();
    if (path == cachedPath && modified == cachedModified)
        return cachedTable;
    // Remembered before the file is read, so a file that cannot be opened or parsed warns once and
    // gives an empty table until its path or modification time changes.
    cachedPath = path;
    cachedModified = modified;
    cachedTable.clear();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("VLSiteHosts: cannot read the site hosts file named by %s", VLSiteHosts::environmentVariable);
        return cachedTable;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        qWarning("VLSiteHosts: the site hosts file named by %s is not a JSON object", VLSiteHosts::environmentVariable);
    cachedTable = document.toVariant().toMap();
    return cachedTable;
}

} // namespace

QUrl VLSiteHosts::baseUrl(const QString &site)
{
    if (site.isEmpty())
        return {};
    // An entry that is absent or unusable in one layer falls through to the next, so a malformed
    // override does not hide the shipped address.
    for (const QVariant &entry : {environmentTable().value(site),
             VLUserDefaults::standardUserDefaults().dictionaryForKey(userDefaultsKey).value(site),
             shippedTable().value(site)}) {
        const QUrl url = usableBaseUrl(entry);
        if (!url.isEmpty())
            return url;
    }
    return {};
}

QUrl VLSiteHosts::url(const QString &site, const QString &pathAndQuery)
{
    const QUrl base = baseUrl(site);
    if (base.isEmpty())
        return {};
    // Joined as text rather than resolved, which keeps the base's own path: "/shop" and
    // "/item?id=3" give "/shop/item?id=3". The second part needs its leading slash, or it would
    // run into the host.
    return QUrl(base.toString() + pathAndQuery);
}

QString VLSiteHosts::authority(const QString &site)
{
    return baseUrl(site).authority();
}

QString VLSiteHosts::domain(const QString &site)
{
    const QString host = baseUrl(site).host();
    return host.startsWith(wwwPrefix) && host.size() > wwwPrefix.size() ? host.mid(wwwPrefix.size()) : host;
}

bool VLSiteHosts::isHostOfSite(const QString &host, const QString &site)
{
    const QString siteDomain = domain(site);
    if (siteDomain.isEmpty() || host.isEmpty())
        return false;
    const QString name = host.toLower();
    // The added dot limits the match to whole labels: for "shop.test", "img.shop.test" belongs and
    // "myshop.test" does not.
    return name == siteDomain || name.endsWith(QLatin1Char('.') + siteDomain);
}

bool VLSiteHosts::isPlainHttpSite(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        return false;
    QStringList sites = shippedTable().keys();
    sites += environmentTable().keys();
    sites += VLUserDefaults::standardUserDefaults().dictionaryForKey(userDefaultsKey).keys();
    for (const QString &site : std::as_const(sites)) {
        // Names come from all layers and may repeat, but each is judged by its winning address: a
        // site shipped as http and overridden with https does not match.
        const QUrl base = baseUrl(site);
        if (base.scheme() == QLatin1String("http") && base.host().compare(url.host(), Qt::CaseInsensitive) == 0
            && base.port(80) == url.port(80))
            return true;
    }
    return false;
}

QStringList VLSiteHosts::shippedSites()
{
    return shippedTable().keys();
}
