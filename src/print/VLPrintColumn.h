#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

class VLItem;

// One printed column: which attribute it reads and how its value turns into text. A list print has
// one per column of the layout; a single item's page has one per row of its form.
struct VLPrintColumn
{
    // The cell text is measured as wide as it can ever be and drawn as it is shown.
    enum class Use {
        Measuring,
        Drawing,
    };

    QString keypath;
    QString title;
    // Relative in a description; the printed width in points once the view has scaled it.
    double width = 0.0;
    bool isToMany = false;
    bool isImage = false;
    bool isBoolean = false;

    // From a column description as the library window makes them.
    static VLPrintColumn fromDescription(const QVariantMap &description);

    // The text of the item's value in a non-image cell. A value that cannot be shown (no value, a
    // price in a currency without a formatter) gives the empty text; a drawn text is not trimmed
    // here.
    QString cellText(const VLItem &item, Use use) const;
};
