#pragma once

#include <QList>
#include <QString>
#include <optional>

// One country of the product-advertising web service: what every member of the family for that
// country shares, whatever the kind of item it looks up.
struct VLProductServiceCountry
{
    // The end of the member's class name ("US", "UK").
    const char *suffix;
    // The country code copied into each result ("GB" for the UK).
    const char *locale;
    // The display name in the status texts, before translation.
    const char *name;
    // The VLSiteHosts entry of the service's host for the country.
    const char *site;
    // What the service's amounts are divided by to give a price; none where the amount is the
    // price already.
    std::optional<double> priceDivisor;

    // US, UK, CA, DE, FR, JP.
    static const QList<VLProductServiceCountry> &all();
    // The country of a class-name suffix; nothing for an unknown one.
    static const VLProductServiceCountry *withSuffix(const QString &suffix);
};
