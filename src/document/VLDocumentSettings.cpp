/*
 * Reads the user defaults into a settings value for one library and, separately, pushes the values
 * shared by the whole program into the code formatter and the library defaults. Reading changes no
 * shared state, so it can be repeated at will. Applying overwrites the shared values on each call,
 * whichever library triggers it.
 */
#include "document/VLDocumentSettings.h"

#include "document/VLDocumentKind.h"
#include "foundation/VLCodeFormatter.h"
#include "model/VLLibraryDefaults.h"
#include "platform/VLUserDefaults.h"

// These texts are the stored names themselves: after a change to one, a value saved under the old
// name is no longer read.
const QString VLDocumentSettings::associateTagKey = QStringLiteral("Associate Tag Key");
const QString VLDocumentSettings::allowSpotlightKey = QStringLiteral("Allow Spotlight Key");
const QString VLDocumentSettings::spotlightViewKey = QStringLiteral("Spotlight View Key");
const QString VLDocumentSettings::coverImagesStateKey = QStringLiteral("Cover Images State Key");
const QString VLDocumentSettings::speakTitlesStateKey = QStringLiteral("Speak Titles State Key");
const QString VLDocumentSettings::defaultLocaleKey = QStringLiteral("Default Locale Key");
const QString VLDocumentSettings::defaultCurrencyKey = QStringLiteral("Default Currency Key");
const QString VLDocumentSettings::statisticsDisplayKey = QStringLiteral("Statistics Display Key");

VLDocumentSettings VLDocumentSettings::read(const VLUserDefaults &defaults, const VLDocumentKind *kind)
{
    VLDocumentSettings settings;
    const QString tag = defaults.stringForKey(associateTagKey);
    // A tag "abc" gives "/ref=nosim/abc"; without a tag the prefix is dropped too, so links stay
    // unchanged.
    settings.associateTagURLSuffix = tag.isEmpty() ? QStringLiteral("") : QStringLiteral("/ref=nosim/") + tag;
    // Only a stored 1 turns this on; an absent key, 0 or 2 leaves it off.
    settings.shouldUseSpotlight = defaults.hasKey(allowSpotlightKey) && defaults.integerForKey(allowSpotlightKey) == 1;
    settings.spotlightViewCode = defaults.hasKey(spotlightViewKey) ? defaults.objectForKey(spotlightViewKey).toString()
                                                                   : QStringLiteral("qrsb");
    settings.shouldFetchCoverImages = defaults.boolForKey(coverImagesStateKey);
    settings.shouldSpeakTitles = defaults.boolForKey(speakTitlesStateKey);
    settings.statisticsDisplayDictionary = defaults.dictionaryForKey(statisticsDisplayKey);
    settings.hasStatisticsDisplayDictionary = defaults.hasKey(statisticsDisplayKey);
    // The kind supplies the name of its site list, so without one there is nothing to look up and
    // the fetchers stay empty.
    if (kind)
        settings.fetchers = VLFetcherRegistry::activeSites(*kind, defaults.arrayForKey(kind->localeArrayKey));
    return settings;
}

void VLDocumentSettings::applyProgramWide(const VLUserDefaults &defaults)
{
    VLCodeFormatter::setIsbnValidationAllowsASINs(true);
    QString country = QStringLiteral("US");
    if (defaults.hasKey(defaultLocaleKey)) {
        country = defaults.objectForKey(defaultLocaleKey).toString();
        // The comparison is exact: "UK" becomes "GB", and other stored codes pass through as they
        // are.
        if (country == QLatin1String("UK"))
            country = QStringLiteral("GB");
    }
    VLLibraryDefaults::setDefaultLocaleCode(country);
    VLLibraryDefaults::setDefaultCurrencyCode(defaults.hasKey(defaultCurrencyKey)
            ? defaults.objectForKey(defaultCurrencyKey).toString()
            : QStringLiteral("USD"));
}
