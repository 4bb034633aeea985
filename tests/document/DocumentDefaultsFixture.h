/*
 * Gives tests a clean set of user defaults by removing the same keys before and after each test,
 * so neither an earlier run nor an earlier test shows through. Tests write with set(), straight
 * into the standard defaults shared by the process.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include "document/VLDocumentKind.h"
#include "document/VLDocumentSettings.h"
#include "platform/VLUserDefaults.h"

// Starts each test with none of the keys a library reads from the user defaults, and removes
// what the test wrote afterwards.
class DocumentDefaultsFixture : public ::testing::Test
{
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }

    static VLUserDefaults &defaults() { return VLUserDefaults::standardUserDefaults(); }

    static void set(const QString &key, const QVariant &value) { defaults().setObject(key, value); }

private:
    static void clear()
    {
        QStringList keys = {VLDocumentSettings::associateTagKey, VLDocumentSettings::allowSpotlightKey,
            VLDocumentSettings::spotlightViewKey, VLDocumentSettings::coverImagesStateKey,
            VLDocumentSettings::speakTitlesStateKey, VLDocumentSettings::defaultLocaleKey,
            VLDocumentSettings::defaultCurrencyKey, VLDocumentSettings::statisticsDisplayKey};
        // Each kind names its own locale key. A key a test writes that is missing here would
        // outlive TearDown.
        for (const VLDocumentKind *kind : VLDocumentKind::all())
            keys << kind->localeArrayKey;
        for (const QString &key : keys)
            defaults().removeObject(key);
    }
};
