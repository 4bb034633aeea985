#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class VLDocument;
class VLInfoHeaderView;
class VLList;

// A panel a sheet embeds to let the user choose the items it works on: every item of the library,
// or the items of the lists the user ticks. It shows the count of the chosen items and posts
// itemCountChangedNotification (object the picker, {"count"}) whenever the count's text changes.
class VLListPickerController : public QWidget
{
    Q_OBJECT

public:
    static const QString itemCountChangedNotification;
    // The table's columns.
    static constexpr int checkboxColumn = 0;
    static constexpr int listNameColumn = 1;

    explicit VLListPickerController(QWidget *parent = nullptr);

    void setVlDocument(VLDocument *document);
    // All items chosen, every list ticked; call once the document is set.
    void reset();

    bool exportAll() const { return m_exportAll; }
    // The chosen items: the main list's, or each oid of the ticked lists once, at its first place.
    QStringList itemOids() const;
    // Every list while all items are chosen, else the ticked ones, in the library's order.
    QList<VLList *> lists() const;
    qsizetype numberOfItemsSelected() const { return itemOids().size(); }

    QRadioButton *allItemsButton() const { return m_allItemsButton; }
    QRadioButton *selectedListsButton() const { return m_selectedListsButton; }
    QTableView *listTableView() const { return m_listTableView; }
    QLabel *numberOfItemsField() const { return m_numberOfItemsField; }
    QPushButton *selectAllListsButton() const { return m_selectAllListsButton; }
    QPushButton *selectNoListsButton() const { return m_selectNoListsButton; }
    VLInfoHeaderView *headerView() const { return m_headerView; }

    void clickListMatrix();
    void selectAllLists();
    void selectNoLists();

private:
    void setExportAll(bool exportAll);
    void setAllTicks(bool ticked);
    bool isTicked(int row) const;
    void updateNumberOfItems();

    QPointer<VLDocument> m_document;
    QList<VLList *> m_lists;
    bool m_exportAll = true;
    bool m_settingAllTicks = false;
    VLInfoHeaderView *m_headerView;
    QRadioButton *m_allItemsButton;
    QRadioButton *m_selectedListsButton;
    QStandardItemModel *m_rows;
    QTableView *m_listTableView;
    QLabel *m_numberOfItemsField;
    QPushButton *m_selectAllListsButton;
    QPushButton *m_selectNoListsButton;
};
