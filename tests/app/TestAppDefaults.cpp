/*
 * Checks which settings a first run writes and which old keys are cleared away, each test working
 * on scratch settings of its own. One helper builds the expected site lists and another reads the
 * stored ones back as plain identifiers, so a comparison covers both content and order. The order
 * of calls matters: writeFirstRunValuesIfNeeded writes its values but leaves the first run
 * unhandled, while ensureFirstRun marks it handled, after which the writer leaves a stored locale
 * alone.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/VLAppDefaults.h"

namespace {

// Reduces a stored site array to its locale identifiers, in stored order. An entry must hold
// exactly two keys, so a third one fails the size check. The checks do not stop the loop, so the
// caller still gets a list to compare.
QStringList siteIdentifiers(const VLUserDefaults &defaults, const QString &key)
{
    QStringList identifiers;
    for (const QVariant &site : defaults.arrayForKey(key)) {
        const QVariantMap entry = site.toMap();
        EXPECT_EQ(entry.size(), 2);
        EXPECT_EQ(entry.value(QStringLiteral("activeFlag")), QVariant(1))
            << entry.value("locale").toString().toStdString();
        identifiers.append(entry.value(QStringLiteral("locale")).toString());
    }
    return identifiers;
}

// List equality goes position by position, so the country order is part of the expectation:
// "Books" gives Books_US_Amazon first and Books_ES_Amazon last.
QStringList amazon(const QString &kind)
{
    QStringList identifiers;
    for (const char *country : {"US", "UK", "FR", "DE", "JP", "CA", "IT", "ES"})
        identifiers.append(kind + QStringLiteral("_") + QLatin1String(country) + QStringLiteral("_Amazon"));
    return identifiers;
}

TEST(AppDefaults, FirstRunStoresExactlyTheFirstRunValues)
{
    ScratchDefaults scratch;
    VLAppDefaults::writeFirstRunValuesIfNeeded(scratch.defaults);
    VLUserDefaults &defaults = scratch.defaults;

    const QVariantMap statistics = defaults.dictionaryForKey(QStringLiteral("Statistics Display Key"));
    EXPECT_EQ(statistics, (QVariantMap {{"itemCount", 1}, {"subItemCount", 1}, {"totalValue", 1}, {"totalPaid", 1}}));
    EXPECT_EQ(defaults.objectForKey(QStringLiteral("Cover Images State Key")), QVariant(1));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("Default Locale Key")), QStringLiteral("US"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("Default Currency Key")), QStringLiteral("USD"));
    // The << appends to the expected list and is no failure message: the ninth identifier must
    // follow the eight Amazon ones.
    EXPECT_EQ(siteIdentifiers(defaults, QStringLiteral("Locale Books Array")),
        amazon(QStringLiteral("Books")) << QStringLiteral("Books_US_LibraryOfCongress"));
    EXPECT_EQ(siteIdentifiers(defaults, QStringLiteral("Locale Music Array")), amazon(QStringLiteral("Music")));
    EXPECT_EQ(siteIdentifiers(defaults, QStringLiteral("Locale Movies Array")), amazon(QStringLiteral("Movies")));
    EXPECT_EQ(siteIdentifiers(defaults, QStringLiteral("Locale Comics Array")),
        (QStringList {QStringLiteral("Comics_US_CBDB"), QStringLiteral("Comics_US_GCD")}));
    // Only start-up marks the first run handled.
    EXPECT_FALSE(defaults.hasKey(QStringLiteral("First Run Key")));
    // Absence is what counts here; a stored false value would fail.
    EXPECT_FALSE(defaults.hasKey(QStringLiteral("Speak Titles State Key")));
}

TEST(AppDefaults, FirstRunValuesReplaceChangesOnlyUntilTheFirstRunIsHandled)
{
    // Unhandled, the stored DE is overwritten with US and the book sites appear. Handled, DE stays
    // and no site array is written.
    for (const bool handled : {false, true}) {
        ScratchDefaults scratch;
        scratch.defaults.setObject(QStringLiteral("Default Locale Key"), QStringLiteral("DE"));
        if (handled)
            VLAppDefaults::ensureFirstRun(scratch.defaults);
        VLAppDefaults::writeFirstRunValuesIfNeeded(scratch.defaults);
        EXPECT_EQ(scratch.defaults.stringForKey(QStringLiteral("Default Locale Key")),
            handled ? QStringLiteral("DE") : QStringLiteral("US"))
            << "first run handled: " << handled;
        EXPECT_EQ(scratch.defaults.hasKey(QStringLiteral("Locale Books Array")), !handled);
    }
}

TEST(AppDefaults, LegacyKeysAreRemovedAndOthersKept)
{
    ScratchDefaults scratch;
    const QStringList legacy = {QStringLiteral("Default Detail Look Key"), QStringLiteral("Open Documents Key"),
        QStringLiteral("Shared Documents Key"), QStringLiteral("Allow Spotlight Key")};
    for (const QString &key : legacy)
        scratch.defaults.setObject(key, 1);
    // Resembles a legacy key in name but must survive the removal.
    scratch.defaults.setObject(QStringLiteral("Spotlight View Key"), QStringLiteral("icnv"));

    VLAppDefaults::removeLegacyKeys(scratch.defaults);
    for (const QString &key : legacy)
        EXPECT_FALSE(scratch.defaults.hasKey(key)) << key.toStdString();
    EXPECT_EQ(scratch.defaults.stringForKey(QStringLiteral("Spotlight View Key")), QStringLiteral("icnv"));
}

} // namespace
