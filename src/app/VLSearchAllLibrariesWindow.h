#pragma once

#include <QWidget>

#include "app/VLSearchRecordIndex.h"

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class VLFileOpener;

// Searches the search records of every library, in place of the desktop's search (which does not
// look into the cache folder): a field, and the matching records with their title, kind and
// library. Opening a hit opens its record as a record from outside opens.
class VLSearchAllLibrariesWindow : public QWidget
{
    Q_OBJECT

public:
    VLSearchAllLibrariesWindow(const QString &recordRoot, VLFileOpener &opener, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_searchField; }
    QTreeWidget *results() const { return m_results; }

    // Reads the records that changed and lists the hits of the field's text again.
    void updateResults();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openHit(QTreeWidgetItem *hit);

    VLSearchRecordIndex m_index;
    VLFileOpener &m_opener;
    QLineEdit *m_searchField = nullptr;
    QTreeWidget *m_results = nullptr;
};
