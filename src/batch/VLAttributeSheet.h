#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "batch/VLBatchItemsModel.h"
#include "widgets/VLGradientPanel.h"
#include "window/VLBatchSheet.h"

class QLabel;
class QPushButton;
class VLAttributeCheckboxGrid;
class VLColoredRowTableView;
class VLDocument;
class VLIndeterminateProgressIndicator;
class VLItem;
class VLPanelHeaderView;

// The frame the backfill and clear attributes sheets share: a panel with a header band (the kind's
// icon, a title and a descriptor), a grid of attribute check boxes, the table of the selected
// items with their count, an activity indicator and the Cancel and Save/OK buttons. A subclass
// says what the attributes are and what the buttons and the grid do.
class VLAttributeSheet : public QObject, public VLBatchSheet
{
    Q_OBJECT

public:
    static constexpr qreal gradientHeaderHeight = 72.0;
    static constexpr double minimumButtonWidth = 90.0;
    static constexpr QSize sheetSize {620, 560};

    ~VLAttributeSheet() override;

    // VLSheet
    void setVlDocument(VLDocument *document) override;
    QDialog *window() override { return m_window; }

    // The selected items, in the order given.
    const QList<VLItem *> &items() const { return m_items; }
    // The attribute keys in check-box order.
    QStringList attributes() const;

    VLAttributeCheckboxGrid *columnMatrix() const { return m_columnMatrix; }
    VLBatchItemsModel *tableModel() const { return m_model; }

protected:
    struct Texts
    {
        QString objectName;
        QString title;
        QString descriptor;
    };

    VLAttributeSheet(VLDocument &document, QWidget *parent, Texts texts);

    // Builds the grid and the table for the document: a subclass calls it once it can answer
    // attributeKeys() and attributeTitle().
    void setUpForDocument();
    // The kind's attributes the grid offers, and the title of one.
    virtual QStringList attributeKeys() const = 0;
    virtual QString attributeTitle(const QString &key) const = 0;
    // The status of the item at a row; without one the table has no status column.
    virtual VLBatchItemsModel::StatusFunction statusFunction() { return {}; }

    virtual void save() = 0;
    virtual void cancel() = 0;
    // Whether Select All and Select None may change the choice now.
    virtual bool maySelectAll() const { return true; }

    // The clicked check box's attribute joins or leaves the choice.
    void clickColumnMatrix(int tag, bool checked);
    // Every check box on or off, and the choice all attributes or none.
    void setAllCheckboxesToState(bool checked);

    // Takes the items (when they are not the sheet's own) and shows their count.
    void takeItems(const QList<VLItem *> &items);
    // Ends the sheet on the window it was shown on.
    void finish(int result);

    QPointer<VLDocument> m_document;
    QWidget *m_parent;
    QPointer<VLGradientPanel> m_window;
    VLPanelHeaderView *m_panelHeaderView = nullptr;
    VLAttributeCheckboxGrid *m_columnMatrix = nullptr;
    VLColoredRowTableView *m_itemsTableView = nullptr;
    QLabel *m_numberOfItemsTextField = nullptr;
    VLIndeterminateProgressIndicator *m_searchIndicator = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    VLBatchItemsModel *m_model;
    QList<VLItem *> m_items;
    // The ticked attributes, in the order ticked; may hold "cover".
    QStringList m_chosenAttributes;

private:
    void build(const Texts &texts);
    void layOutControls();
};
