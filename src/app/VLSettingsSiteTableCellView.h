#pragma once

#include <QRect>
#include <QUrl>

#include "app/VLCheckboxRowDelegate.h"

// A row of the site lists in the preferences: the check box that says whether the site is searched,
// the flag of its country, its name and a link button that opens its home page. A click on the
// check box is handed to the owner of the rows (checkboxClicked); a click on the link opens the
// page with the desktop's browser.
class VLSettingsSiteTableCellView : public VLCheckboxRowDelegate
{
    Q_OBJECT

public:
    // What a site row holds beside its name (Qt::DisplayRole) and check state (Qt::CheckStateRole).
    enum Role {
        FlagImageRole = Qt::UserRole + 1, // the name of the flag picture
        SiteUrlRole, // the home page, a QUrl
    };

    static constexpr int rowHeight = 24;

    explicit VLSettingsSiteTableCellView(QObject *parent = nullptr);

    // The parts of a row drawn in the rectangle.
    static QRect checkboxRect(const QRect &row);
    static QRect flagRect(const QRect &row);
    static QRect nameRect(const QRect &row);
    static QRect linkRect(const QRect &row);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool isOnButton(const QRect &row, const QModelIndex &index, const QPoint &point) const override;
    void clickButton(const QModelIndex &index) override;

private:
    static void navigateToSiteURL(const QUrl &url);
};
