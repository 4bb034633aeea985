#pragma once

#include <QRect>
#include <optional>

#include "foundation/VLRange.h"

class VLTableView;

// What a table asks the one who watches over its rows as they are shown. Every message is
// optional: a delegate overrides the ones it answers, and the defaults stand for "does not answer".
class VLTableViewDelegate
{
public:
    virtual ~VLTableViewDelegate() = default;

    // Space: opens the preview of the selection. Answers whether this delegate shows previews at
    // all; one that does not leaves the key to the table.
    virtual bool displayQuickLookWindow() { return false; }

    // Where a row is drawn while the rows move to new places; nothing keeps the default rectangle.
    virtual std::optional<QRect> tableViewRectOfRow(const VLTableView *tableView, int row, const QRect &defaultRect)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(row);
        Q_UNUSED(defaultRect);
        return std::nullopt;
    }

    // Which rows to draw for an area while the rows move; nothing keeps the default range.
    virtual std::optional<VLRange> tableViewRowsInRect(
        const VLTableView *tableView, const QRect &rect, const VLRange &defaultRange)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(rect);
        Q_UNUSED(defaultRange);
        return std::nullopt;
    }
};
