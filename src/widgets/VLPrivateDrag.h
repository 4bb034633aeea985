#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QMimeData;
class QWidget;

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

    // Items of a library: the kind's media drag type ("VELLUMO_BOOK" ...) and the items' oids in
    // the order of their rows.
    struct Items
    {
        QString mediaDragType;
        QStringList oids;

        bool operator==(const Items &) const = default;
    };

    // The data of an item drag: {"RootArray": [oids], "DRAG_CONTENTS_KEY": media drag type} under
    // pbType.
    static std::unique_ptr<QMimeData> mimeDataForItems(const Items &items);

    // The items a drop carries; nothing unless the data holds that dictionary and nothing else,
    // with a contents key that names no other form and oids that are all texts. Whether the media
    // type is the receiver's is for the receiver to say.
    static std::optional<Items> items(const QMimeData &data);

    // The data of a list drag: {"RootArray": sidebar row, "DRAG_CONTENTS_KEY": "DRAG_LIST_TYPE"}
    // under pbType.
    static std::unique_ptr<QMimeData> mimeDataForList(qint64 row);

    // The sidebar row a list drop carries; nothing unless the data holds that dictionary and
    // nothing else, with a row of 1 or more (row 0 is the library, which is never dragged).
    static std::optional<qint64> listRow(const QMimeData &data);

    // The view a drag inside the program started from, kept from the drag's start to its end:
    // drops ask this rather than the event, so that a drop from another window of the program and
    // a drop made by a test take the same road. Nothing while a drag from another program runs.
    static QWidget *source();
    static void setSource(QWidget *view);

    // A table whose rows are reordered by dragging them: its private drag type ("VL_DRAG_..._TYPE"),
    // the key under which the payload carries the dragged row and the key under which it carries
    // the drag type.
    struct RowDragType
    {
        QString dragType;
        QString rootKey;
        QString dragKey;
    };

    // The MIME type of a private drag type: "VL_DRAG_AUTHOR_TYPE" travels as
    // "application/x-vellumo-drag-author-type".
    static QString mimeTypeForDragType(const QString &dragType);

    // The data of a row's drag: {rootKey: row, dragKey: dragType} under the drag type's MIME type.
    static std::unique_ptr<QMimeData> mimeDataForTableRow(const RowDragType &type, qint64 row);

    // The row a drop of that type carries; nothing unless the data holds that dictionary, with a row
    // of 0 or more, and nothing else. Whether the row stands in the receiver's table is for the
    // receiver to say.
    static std::optional<qint64> tableRow(const QMimeData &data, const RowDragType &type);

    // The drag of a used column of the HTML export's column table: {"VL_ROOT_COLUMN_KEY": row,
    // "VL_DRAG_COLUMN_KEY": "VL_DRAG_COLUMN_TYPE"}, read back with tableRow().
    static const RowDragType columnRowType;

    // The type of a drag of a row of a site list in the preferences.
    static const QString siteListType;

    // The data of a site row's drag: {"VL_ROOT_LOCALE_KEY": row, "VL_DRAG_LOCALE_KEY":
    // "VL_DRAG_LOCALE_TYPE"} under siteListType.
    static std::unique_ptr<QMimeData> mimeDataForSiteListRow(qint64 row);

    // The row a site-list drop carries; nothing unless the data holds that dictionary, with a row of
    // 0 or more, and nothing else.
    static std::optional<qint64> siteListRow(const QMimeData &data);
};
