#pragma once

#include <QRect>

#include "app/VLCheckboxRowDelegate.h"

// A row of the libraries that may be shared: the check box that says whether the library is
// shared, the picture of its kind, its name in bold and its place (the path without extension) in
// small type. A click on the check box is handed to the owner of the rows (checkboxClicked).
class VLSettingsSharingTableCellView : public VLCheckboxRowDelegate
{
    Q_OBJECT

public:
    // What a library row holds beside its name (Qt::DisplayRole) and check state (Qt::CheckStateRole).
    enum Role {
        KindImageRole = Qt::UserRole + 1, // the name of the kind's picture; empty for none
        DisplayPathRole, // the package's path without its extension
    };

    static constexpr int rowHeight = 40;
    static constexpr int titlePixelSize = 12;
    static constexpr int pathPixelSize = 10;

    explicit VLSettingsSharingTableCellView(QObject *parent = nullptr);

    // The parts of a row drawn in the rectangle.
    static QRect checkboxRect(const QRect &row);
    static QRect imageRect(const QRect &row);
    static QRect textRect(const QRect &row);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
