#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include "document/VLFetcherRegistry.h"

class VLUserDefaults;
struct VLDocumentKind;

// What a library takes from the user defaults: its own settings, read afresh whenever the
// defaults change, and the program-wide values every library sets alike (the default country and
// currency, and that ISBN rules take ASINs).
struct VLDocumentSettings
{
    // The user-defaults keys, as the preferences window writes them.
    static const QString associateTagKey;
    static const QString allowSpotlightKey;
    static const QString spotlightViewKey;
    static const QString coverImagesStateKey;
    static const QString speakTitlesStateKey;
    static const QString defaultLocaleKey;
    static const QString defaultCurrencyKey;
    static const QString statisticsDisplayKey;

    // Appended to shop links: "/ref=nosim/" and the associate tag, or empty without a tag.
    QString associateTagURLSuffix;
    bool shouldUseSpotlight = false;
    QString spotlightViewCode;
    bool shouldFetchCoverImages = false;
    bool shouldSpeakTitles = false;
    QVariantMap statisticsDisplayDictionary;
    // Whether the defaults hold the statistics choice at all: only then is the statistics line
    // worked out again when the choice changes.
    bool hasStatisticsDisplayDictionary = false;
    // The library's active sites in the user's order; empty for a document of no kind.
    QList<VLFetcherRegistry::Site> fetchers;

    // The settings of a library of the kind (or of no kind) from the defaults; absent keys take
    // their defaults. Reads only.
    static VLDocumentSettings read(const VLUserDefaults &defaults, const VLDocumentKind *kind);

    // Sets the program-wide values from the defaults: the ISBN rules accept ASINs, and the default
    // country ("UK" read as "GB", "US" when unset) and currency ("USD" when unset).
    static void applyProgramWide(const VLUserDefaults &defaults);
};
