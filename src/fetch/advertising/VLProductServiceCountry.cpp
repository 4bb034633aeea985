/*
 * Holds the fixed table of the service's countries and finds an entry by its suffix. The table is
 * built once and not changed afterwards, so the pointers handed out stay valid while the program
 * runs.
 */
#include "fetch/advertising/VLProductServiceCountry.h"

#include <QtGlobal>

const QList<VLProductServiceCountry> &VLProductServiceCountry::all()
{
    static const QList<VLProductServiceCountry> countries {
        {"US", "US", QT_TRANSLATE_NOOP("VLProductService", "Amazon US"), "AmazonServiceUS", 100.0},
        {"UK", "GB", QT_TRANSLATE_NOOP("VLProductService", "Amazon UK"), "AmazonServiceUK", 100.0},
        {"CA", "CA", QT_TRANSLATE_NOOP("VLProductService", "Amazon CA"), "AmazonServiceCA", 100.0},
        {"DE", "DE", QT_TRANSLATE_NOOP("VLProductService", "Amazon DE"), "AmazonServiceDE", 100.0},
        {"FR", "FR", QT_TRANSLATE_NOOP("VLProductService", "Amazon FR"), "AmazonServiceFR", 100.0},
        {"JP", "JP", QT_TRANSLATE_NOOP("VLProductService", "Amazon JP"), "AmazonServiceJP", std::nullopt},
    };
    return countries;
}

const VLProductServiceCountry *VLProductServiceCountry::withSuffix(const QString &suffix)
{
    // The match is exact and case-sensitive: "UK" is found, while "uk" and the locale "GB" give a
    // null pointer.
    for (const VLProductServiceCountry &country : all()) {
        if (suffix == QLatin1String(country.suffix))
            return &country;
    }
    return nullptr;
}
