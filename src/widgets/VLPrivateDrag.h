#pragma once

#include <QString>
#include <memory>
#include <optional>

class QMimeData;

// The drags that stay inside the program: each private type is a MIME type of our own whose data is
// an XML property list. What a drop carries comes from outside the widget that reads it, so a reader
// answers only a payload of exactly the shape its writer gives, and nothing for anything else.
class VLPrivateDrag
{
public:
    // The type of a drag of a value from the column browser, the table, or the list sidebar.
    static const QString pbType;

    // A value of the column browser: its row in the value column and "Attribute : Value".
    struct BrowserValue
    {
        qint64 row = 0;
        QString title;

        bool operator==(const BrowserValue &) const = default;
    };

    // The data of a browser value's drag: {"RootArray": {"row", "title"}, "DRAG_CONTENTS_KEY":
    // "DRAG_BROWSER_TYPE"} under pbType.
    static std::unique_ptr<QMimeData> mimeDataForBrowserValue(const BrowserValue &value);

    // The value a drop carries; nothing unless the data holds that dictionary and nothing else.
    static std::optional<BrowserValue> browserValue(const QMimeData &data);

    // The type of a drag of a row of a site list in the preferences.
    static const QString siteListType;

    // The data of a site row's drag: {"VL_ROOT_LOCALE_KEY": row, "VL_DRAG_LOCALE_KEY":
    // "VL_DRAG_LOCALE_TYPE"} under siteListType.
    static std::unique_ptr<QMimeData> mimeDataForSiteListRow(qint64 row);

    // The row a site-list drop carries; nothing unless the data holds that dictionary, with a row of
    // 0 or more, and nothing else.
    static std::optional<qint64> siteListRow(const QMimeData &data);
};
