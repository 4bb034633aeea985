#pragma once

#include <QString>
#include <QStringList>

class VLUserDefaults;

// The user-defaults keys the application shell itself reads and writes, the values a first run
// stores, and the keys of earlier versions that each launch removes.
struct VLAppDefaults
{
    static const QString firstRunKey;
    static const QString openLibrariesKey;
    static const QString libraryManagerWindowKey;
    static const QString libraryManagerWindowSegmentKey;
    // The sharing service's own keys, which the preferences write.
    static const QString &sharingStateKey;
    static const QString &sharedLibrariesKey;
    // Entries of one element of the open-libraries array.
    static const QString bookmarkDataKey;
    static const QString isMiniaturizedKey;

    // Keys nothing writes any more; removed at every launch, in this order.
    static QStringList legacyKeys();

    // Until the first run has been handled, every launch stores the first-run values (statistics,
    // covers, country, currency and the four site lists) afresh and synchronises. Never sets the
    // first-run key: start-up does.
    static void writeFirstRunValuesIfNeeded(VLUserDefaults &defaults);
    static void removeLegacyKeys(VLUserDefaults &defaults);
    static void ensureFirstRun(VLUserDefaults &defaults);
};
