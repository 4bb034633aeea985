#pragma once

#include <QString>
#include <Qt>

class QObject;
class QSplitter;
class QWidget;
class VLColoredRowTableView;
class VLDocumentResponder;
class VLFilterBrowserController;
class VLGradientTableView;
class VLLibraryKeysOwner;
class VLLibraryWindowContext;
class VLTagController;

// The library window's keyboard: Ctrl with an arrow moves the dividers, Left, Right and Tab move the
// focus between the panes, Return edits, and typing selects the first row at or after the text.
class VLLibraryKeys
{
public:
    // The window's views the keys move between; they live as long as the window.
    struct Views
    {
        VLGradientTableView *sidebar = nullptr;
        VLColoredRowTableView *itemsTable = nullptr;
        VLColoredRowTableView *filteredItemsTable = nullptr;
        // The sidebar's side of the vertical split view.
        QWidget *sidebarPane = nullptr;
        // The browse view's split view, and its browse pane's side.
        QSplitter *browseSplitView = nullptr;
        QWidget *browsePane = nullptr;
        VLFilterBrowserController *filterBrowser = nullptr;
        VLTagController *tagController = nullptr;
    };

    // Takes the window's keys that no widget accepted, and those the tag type chooser hands on.
    VLLibraryKeys(VLLibraryWindowContext &context, VLLibraryKeysOwner &owner, QWidget &window, const Views &views);

    void arrowFromView(Qt::Key arrow);
    void moveInDirection(const QString &direction, QWidget *view);
    void tabFromView(QWidget *view);
    void editSelectedRowInTableView(const QWidget *tableView);
    QString typeAheadObjectValue(const QString &columnIdentifier, int row) const;
    void processTypeAheadString(const QString &typed, QObject *view);
    QWidget *tagTypeChooser() const;

private:
    void focusTable(VLColoredRowTableView *table);
    void typeAheadInItemTable(const QString &typed, VLColoredRowTableView *table);
    void typeAheadInSidebar(const QString &typed);
    void typeAheadInBrowser(const QString &typed);

    VLLibraryWindowContext &m_context;
    VLLibraryKeysOwner &m_owner;
    const Views m_views;
    // The window owns it.
    VLDocumentResponder *m_documentResponder = nullptr;
};
