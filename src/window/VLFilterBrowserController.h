#pragma once

#include <QString>
#include <QStringList>

#include "widgets/VLBrowserDelegate.h"
#include "window/VLFilterValueIndex.h"

class QLabel;
class QWidget;
class VLBrowser;
struct VLFilterEntry;
class VLItem;
class VLLibraryWindowContext;

// The filter view's browser: column 0 the attributes the library filters by, column 1 the values of
// the chosen one among the items of the sidebar's list, each with its item count. Choosing a value
// shows the list's items that have it in the window's filtered item table.
class VLFilterBrowserController : public VLBrowserDelegate
{
public:
    // Builds the browser and its title line under the parent.
    VLFilterBrowserController(VLLibraryWindowContext &window, QWidget *parent);

    // The browser with its title line above it.
    QWidget *view() const { return m_view; }
    VLBrowser *itemBrowser() const { return m_browser; }
    QLabel *itemBrowserTitleTextField() const { return m_titleField; }
    // The attribute of column 0's selected row; empty without one.
    QString selectedTitle() const;
    // Whether the item has the value text of the attribute, as a choice in column 1 reads it;
    // noneValue asks for the items without a value.
    static bool itemMatches(const VLItem &item, const VLFilterEntry &entry, const QString &value, bool noneValue);
    // The browser's title line follows its selection.
    void updateTitle();
    // Items changed: the next choice reads them again.
    void forgetValueIndex() { m_valueIndex.forget(); }
    const VLFilterValueIndex &valueIndex() const { return m_valueIndex; }

    int numberOfRowsInColumn(VLBrowser *browser, int column) override;
    VLBrowserCellContents contentsOfCell(VLBrowser *browser, int column, int row) override;
    QString titleOfColumn(VLBrowser *browser, int column) override;
    QVariantMap filterDictionary() override;
    std::optional<VLBrowserCounts> filterCountDictionary() override;
    // Filters the sidebar's list by the chosen value; with no value chosen the result is empty.
    void itemBrowserChanged(VLBrowser *browser) override;
    // The browser's keys go to the window unchanged.
    bool tabFromView(QWidget *view) override;
    bool moveInDirection(const QString &direction, QWidget *view) override;
    bool arrowFromView(QWidget *view, Qt::Key arrow) override;
    bool processTypeAheadString(const QString &text, QObject *view) override;

private:
    const VLFilterEntry *selectedEntry() const;

    VLLibraryWindowContext &m_window;
    QWidget *m_view;
    QLabel *m_titleField;
    VLBrowser *m_browser;
    VLFilterValueIndex m_valueIndex;
};
