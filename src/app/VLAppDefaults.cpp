/*
 * Writes the settings a new user starts with and clears keys no longer kept. The first-run flag
 * ties the functions together: starting values are written at launch while it is unset, and
 * ensureFirstRun() sets it, after which they are left as they are. The values must therefore be
 * written before the flag.
 */
#include "app/VLAppDefaults.h"

#include <QVariantList>
#include <QVariantMap>

#include "document/VLDocumentKind.h"
#include "document/VLDocumentSettings.h"
#include "platform/VLUserDefaults.h"
#include "sharing/VLSharingService.h"

const QString VLAppDefaults::firstRunKey = QStringLiteral("First Run Key");
const QString VLAppDefaults::openLibrariesKey = QStringLiteral("Open Libraries Key");
const QString VLAppDefaults::libraryManagerWindowKey = QStringLiteral("Library Manager Window Key");
const QString VLAppDefaults::libraryManagerWindowSegmentKey = QStringLiteral("Library Manager Window Segment Key");
// Bound as references, so no string is copied here during static initialization, when the sharing
// service's own keys may not be constructed yet.
const QString &VLAppDefaults::sharingStateKey = VLSharingService::sharingStateKey;
const QString &VLAppDefaults::sharedLibrariesKey = VLSharingService::sharedLibrariesKey;
const QString VLAppDefaults::bookmarkDataKey = QStringLiteral("bookmarkData");
const QString VLAppDefaults::isMiniaturizedKey = QStringLiteral("isMiniaturized");

namespace {

const QStringList amazonCountries = {
    QStringLiteral("US"),
    QStringLiteral("UK"),
    QStringLiteral("FR"),
    QStringLiteral("DE"),
    QStringLiteral("JP"),
    QStringLiteral("CA"),
    QStringLiteral("IT"),
    QStringLiteral("ES"),
};

// Turns each identifier into a settings entry with the site switched on, keeping the order.
QVariantList activeSites(const QStringList &identifiers)
{
    QVariantList sites;
    for (const QString &identifier : identifiers)
        sites.append(QVariantMap {{QStringLiteral("locale"), identifier}, {QStringLiteral("activeFlag"), 1}});
    return sites;
}

// For "Books" this gives "Books_US_Amazon", "Books_UK_Amazon" and so on, in the order of the
// countries above.
QStringList amazonSites(const QString &kindWord)
{
    QStringList identifiers;
    for (const QString &country : amazonCountries)
        identifiers.append(QStringLiteral("%1_%2_Amazon").arg(kindWord, country));
    return identifiers;
}

} // namespace

QStringList VLAppDefaults::legacyKeys()
{
    // The last key still has a name in VLDocumentSettings, yet a value stored under it lasts only
    // until the next launch removes it.
    return {
        QStringLiteral("Default Detail Look Key"),
        QStringLiteral("Open Documents Key"),
        QStringLiteral("Shared Documents Key"),
        VLDocumentSettings::allowSpotlightKey,
    };
}

void VLAppDefaults::writeFirstRunValuesIfNeeded(VLUserDefaults &defaults)
{
    // Until the flag is set, each launch writes all the values below again, over whatever is
    // stored.
    if (defaults.boolForKey(firstRunKey))
        return;
    defaults.setObject(VLDocumentSettings::statisticsDisplayKey,
        QVariantMap {
            {QStringLiteral("itemCount"), 1},
            {QStringLiteral("subItemCount"), 1},
            {QStringLiteral("totalValue"), 1},
            {QStringLiteral("totalPaid"), 1},
        });
    defaults.setObject(VLDocumentSettings::coverImagesStateKey, 1);
    defaults.setObject(VLDocumentSettings::defaultLocaleKey, QStringLiteral("US"));
    defaults.setObject(VLDocumentSettings::defaultCurrencyKey, QStringLiteral("USD"));
    // The eight Amazon sites come first and the Library of Congress ninth.
    defaults.setObject(VLDocumentKind::book().localeArrayKey,
        activeSites(amazonSites(QStringLiteral("Books")) << QStringLiteral("Books_US_LibraryOfCongress")));
    defaults.setObject(VLDocumentKind::album().localeArrayKey, activeSites(amazonSites(QStringLiteral("Music"))));
    defaults.setObject(VLDocumentKind::movie().localeArrayKey, activeSites(amazonSites(QStringLiteral("Movies"))));
    defaults.setObject(VLDocumentKind::comic().localeArrayKey,
        activeSites({QStringLiteral("Comics_US_CBDB"), QStringLiteral("Comics_US_GCD")}));
    defaults.synchronize();
}

void VLAppDefaults::removeLegacyKeys(VLUserDefaults &defaults)
{
    for (const QString &key : legacyKeys())
        defaults.removeObject(key);
    defaults.synchronize();
}

void VLAppDefaults::ensureFirstRun(VLUserDefaults &defaults)
{
    // Setting the flag again changes nothing, so the launch and its timer may both call this.
    defaults.setObject(firstRunKey, true);
    defaults.synchronize();
}
