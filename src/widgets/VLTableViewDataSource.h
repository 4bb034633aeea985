#pragma once

#include <QList>
#include <QString>
#include <Qt>
#include <optional>

class QMimeData;
class VLGradientColorProvider;
class VLTableView;

// Where a drop over a table lands: on a row, or above it (between it and the row before; the row
// count for the end).
enum class VLTableDropOperation { On, Above };

// What a table asks and tells the owner of its rows. The rows and their values come from the
// table's model; this is what the model cannot say. Every message is optional: an owner overrides
// the ones it answers, and the defaults stand for "does not answer". An owner that also holds the
// selection colours derives from VLGradientColorProvider as well.
class VLTableViewDataSource
{
public:
    virtual ~VLTableViewDataSource() = default;

    // Delete, Backspace or Forward Delete with a selection; force is true when Alt is held, so the
    // owner may skip asking the user.
    virtual void removeSelectedRowsInTableView(VLTableView *tableView, bool force)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(force);
    }

    // Return, or keypad Enter, with a selection.
    virtual void editSelectedRowInTableView(VLTableView *tableView) { Q_UNUSED(tableView); }

    // Tab: the keyboard focus goes to the next pane.
    virtual void tabFromView(VLTableView *tableView) { Q_UNUSED(tableView); }

    // Left or Right without Ctrl: the keyboard focus goes to the pane on that side, "left" or
    // "right".
    virtual void moveInDirection(const QString &direction, VLTableView *tableView)
    {
        Q_UNUSED(direction);
        Q_UNUSED(tableView);
    }

    // An arrow key with Ctrl, to move a split view's divider; the arrow is Qt::Key_Up, Key_Down,
    // Key_Left or Key_Right.
    virtual void arrowFromView(VLTableView *tableView, Qt::Key arrow)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(arrow);
    }

    // A letter, mark or number was typed: select the first row that matches the whole typed text.
    virtual void processTypeAheadString(const QString &typeAheadString, VLTableView *tableView)
    {
        Q_UNUSED(typeAheadString);
        Q_UNUSED(tableView);
    }

    // For a column that hands out a pop-up in chosen rows: whether the row shows it. Nothing counts
    // as no.
    virtual std::optional<bool> shouldShowPopUpForRow(int row)
    {
        Q_UNUSED(row);
        return std::nullopt;
    }

    // Whether the list sidebar's "Get Info" item is enabled for the selected list.
    virtual std::optional<bool> selectionAllowsGetInfo() { return std::nullopt; }

    // The list sidebar's "Get Info" item was chosen: open the editor of the selected list.
    virtual void editSmartList(VLTableView *sender) { Q_UNUSED(sender); }

    // A drag of the rows (ascending) starts: the data it carries, owned by the caller, or nullptr to
    // start no drag. Nothing lets the table's model write the data.
    virtual std::optional<QMimeData *> writeRowsWithIndexes(VLTableView *tableView, const QList<int> &rows)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(rows);
        return std::nullopt;
    }

    // The start and the end of a drag from the table, whatever became of it.
    virtual void draggingSessionWillBegin(VLTableView *tableView) { Q_UNUSED(tableView); }
    virtual void draggingSessionEnded(VLTableView *tableView, Qt::DropAction action)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(action);
    }

    // A drag over the table proposes a row and an operation: the action the drop would take
    // (Qt::IgnoreAction for none). The owner may move the proposal elsewhere, and the drop then
    // lands there.
    virtual Qt::DropAction validateDrop(
        VLTableView *tableView, const QMimeData &data, int &row, VLTableDropOperation &operation)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(data);
        Q_UNUSED(row);
        Q_UNUSED(operation);
        return Qt::IgnoreAction;
    }

    // The drop where validation placed it; answers whether it was carried out.
    virtual bool acceptDrop(VLTableView *tableView, const QMimeData &data, int row, VLTableDropOperation operation)
    {
        Q_UNUSED(tableView);
        Q_UNUSED(data);
        Q_UNUSED(row);
        Q_UNUSED(operation);
        return false;
    }

    // The library document this owner works for, which holds the selection colours; nullptr when
    // the owner is not a controller of one.
    virtual VLGradientColorProvider *vlDocument() { return nullptr; }
};
