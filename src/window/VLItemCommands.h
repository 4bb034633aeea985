#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <optional>

class QMessageBox;
class QWidget;
class VLColoredRowTableView;
class VLDocument;
class VLItem;
class VLItemCommandsOwner;
class VLLibraryWindowContext;
class VLTableView;

// The library window's commands on its items: the item sheets, copies, locks and ratings, links,
// and removal, for the selection of the current item table.
class VLItemCommands : public QObject
{
    Q_OBJECT

public:
    // Alerts open as sheets on the window.
    VLItemCommands(VLLibraryWindowContext &context, VLItemCommandsOwner &owner, QWidget &window);

    // --- Selections ------------------------------------------------------------------------------
    static QList<int> selectedRows(VLTableView *table);
    QList<VLItem *> selectedItems() const;
    void selectItemRows(VLColoredRowTableView *table, const QList<int> &rows);
    bool isSmartListSelected() const;
    bool currentTableHasSelection() const;
    bool canGetInfo() const;
    bool selectionAllowsSaveAsSmartList() const;
    QString nextOid(const QString &oid) const;
    QString previousOid(const QString &oid) const;

    // --- Item sheets -----------------------------------------------------------------------------
    void addItem();
    void openItemEditor(VLItem *item);
    void editItem();
    void getInfo();
    void addMultipleItems();
    void playGame();

    // --- Changing the selected items -------------------------------------------------------------
    void duplicateItems();
    void setItemsToBeLocked(bool locked);
    void setRatingOfItems(const QVariant &rating);

    // --- Links -----------------------------------------------------------------------------------
    static bool isOpenableLink(const QUrl &url);
    QUrl selectedItemURL() const;
    std::optional<QUrl> urlOfSelectedItem() const;
    void copySelectedItemsURLToPasteboard();
    void openSelectedRowsInBrowser();

    // --- Removing items --------------------------------------------------------------------------
    QMessageBox *removeItemQuestion() const;
    void removeSelectedItemRowsInTableView(VLTableView *tableView, bool force);
    void removeSelectedItemsInTableView(VLTableView *tableView, bool force);
    void deleteSelection();
    // The oids without the removed ones, in their order.
    static QStringList withoutOids(QStringList oids, const QSet<QString> &removed);

private:
    VLDocument &document() const;
    void setValueOfSelectedItems(const QString &key, const QVariant &value);

    VLLibraryWindowContext &m_context;
    VLItemCommandsOwner &m_owner;
    QWidget &m_window;
    QPointer<QMessageBox> m_removeItemQuestion;
};
