#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include "document/VLHTMLExportTemplate.h"
#include "export/VLExportFormatController.h"
#include "widgets/VLTableViewDataSource.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class VLInfoHeaderView;
class VLTableView;

// The "HTML" kind: the chosen items as a folder of paged tables (VLHTMLPageWriter). Its options
// view builds the table's columns from those the library kind offers, in an order the user drags,
// with a mark for the cells that link to the item's shop page, and sets the page and picture
// options. keepOptions() keeps exportToHTMLDictionary() in the library's display settings, and every
// reset() shows the kept options again.
class VLExportToHTMLController : public VLExportFormatController, public VLTableViewDataSource
{
    Q_OBJECT

public:
    // One offered column: its template key, title and whether its cells link to the shop page.
    struct Column
    {
        QString key;
        QString displayName;
        bool link = false;

        bool operator==(const Column &) const = default;
    };

    // The titles of the picture formats, in pop-up order.
    static const QString pngTitle;
    static const QString jpegTitle;

    explicit VLExportToHTMLController(VLDocument &document);

    // The library this kind exports, not the table's colour source (the table keeps its own).
    using VLExportFormatController::vlDocument;

    QString title() const override;
    QString selectorString() const override { return QStringLiteral("exportItemsToHTML"); }
    // The library kind's columns all offered again, the defaults, then the kept options.
    void reset() override;
    void updateInterfaceFromPreferences();
    QVariantMap exportToHTMLDictionary() const;
    // The options become the library's exportToHTMLDictionary, kept in its display settings.
    void keepOptions() override;
    // The template the page writer reads.
    QVariantMap validTemplate() const;
    // Refuses a destination that exists unless setReplacesExisting() was given.
    std::unique_ptr<VLExportWriter> writer() const override;

    QList<Column> columnsUsed() const { return m_columnsUsed; }
    QList<Column> columnsNotUsed() const { return m_columnsNotUsed; }

    VLTableView *columnTableView() const { return m_columnTableView; }
    QComboBox *columnPopUpButton() const { return m_columnPopUpButton; }
    QPushButton *addColumnButton() const { return m_addColumnButton; }
    QPushButton *removeColumnButton() const { return m_removeColumnButton; }
    QCheckBox *alternateRowColorButton() const { return m_alternateRowColorButton; }
    QLineEdit *itemsPerPageField() const { return m_itemsPerPageField; }
    QLineEdit *multipleItemSeparatorField() const { return m_multipleItemSeparatorField; }
    QLineEdit *maxImageHeightField() const { return m_maxImageHeightField; }
    QLineEdit *maxImageWidthField() const { return m_maxImageWidthField; }
    QComboBox *imageFormatPopUpButton() const { return m_imageFormatPopUpButton; }
    VLInfoHeaderView *optionsHeaderView() const { return m_optionsHeaderView; }
    // The six labels in front of the options, top to bottom.
    QList<QLabel *> optionLabels() const { return m_optionLabels; }

    void addColumn();
    void removeColumn();
    // Turns the link mark of the selected used column over.
    void clickColumnCheckbox();

    // VLTableViewDataSource: Delete removes the selected column; rows are reordered by dragging.
    void removeSelectedRowsInTableView(VLTableView *tableView, bool force) override;
    std::optional<QMimeData *> writeRowsWithIndexes(VLTableView *tableView, const QList<int> &rows) override;
    Qt::DropAction validateDrop(
        VLTableView *tableView, const QMimeData &data, int &row, VLTableDropOperation &operation) override;
    bool acceptDrop(VLTableView *tableView, const QMimeData &data, int row, VLTableDropOperation operation) override;

private:
    void buildView();
    // Labels right-aligned on one line, controls after it, the block centred under its header.
    void layOutOptions();
    void reloadColumnTable();
    void updateRemoveButton();
    void columnItemChanged(QStandardItem *item);
    static int positiveValue(const QLineEdit *field);

    QMap<QString, VLHTMLExportTemplate::Entry> m_templateDictionary;
    QList<Column> m_columnsUsed;
    QList<Column> m_columnsNotUsed;
    bool m_reloading = false;

    QStandardItemModel *m_columnModel = nullptr;
    VLTableView *m_columnTableView = nullptr;
    QComboBox *m_columnPopUpButton = nullptr;
    QPushButton *m_addColumnButton = nullptr;
    QPushButton *m_removeColumnButton = nullptr;
    QCheckBox *m_alternateRowColorButton = nullptr;
    QLineEdit *m_itemsPerPageField = nullptr;
    QLineEdit *m_multipleItemSeparatorField = nullptr;
    QLineEdit *m_maxImageHeightField = nullptr;
    QLineEdit *m_maxImageWidthField = nullptr;
    QComboBox *m_imageFormatPopUpButton = nullptr;
    VLInfoHeaderView *m_columnsHeaderView = nullptr;
    VLInfoHeaderView *m_optionsHeaderView = nullptr;
    QList<QLabel *> m_optionLabels;
};
