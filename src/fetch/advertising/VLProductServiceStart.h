#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

struct VLProductServiceCountry;

// How a lookup of the product-advertising web service by an item's UPC, else its ASIN, begins:
// the signed request, or why none is sent.
struct VLProductServiceStart
{
    // The signed request; empty when there is none.
    QUrl url;
    // Why the member gives up; empty when it goes on. Neither a request nor a failure means that
    // the input holds no code, and the input is the result.
    QString failure;

    // The UPC goes with the search index; an ASIN alone needs none.
    static VLProductServiceStart byUpcOrAsin(const QVariantMap &input, const VLProductServiceCountry &country,
        const QString &searchIndex, const QString &responseGroup);
};
