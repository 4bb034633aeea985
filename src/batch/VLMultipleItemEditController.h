#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "batch/VLMultipleEditKind.h"
#include "batch/VLMultipleItemEditModel.h"
#include "widgets/VLDateFormatSelectTextFieldDelegate.h"
#include "widgets/VLGradientPanel.h"
#include "window/VLBatchSheet.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class VLDatePickerPopUpButton;
class VLDateFormatSelectTextField;
class VLDocument;
class VLImageView;
class VLMultipleEditListModel;
class VLPanelHeaderView;
class VLSheetRegistry;
class VLStandardGradientTableView;
class VLTokenField;

// The multiple-edit sheet ("Get Info" on several items): one field per attribute of the library's
// multiple-edit table, showing what the selected items share, and Save, which writes only the
// fields the person touched into every item. The sheet is the same for the four kinds; a kind adds
// its list tables, its own fields and its icon (VLMultipleEditKind). Every control hands the
// person's edit to the edit model; filling the sheet marks nothing. Main thread only.
class VLMultipleItemEditController : public QObject, public VLBatchSheet, public VLDateFormatSelectTextFieldDelegate
{
    Q_OBJECT

public:
    static constexpr qreal gradientHeaderHeight = 64.0;
    static constexpr double minimumButtonWidth = 90.0;

    VLMultipleItemEditController(VLDocument &document, QWidget *parent, const VLMultipleEditKind &kind);
    ~VLMultipleItemEditController() override;

    // Registers the four kinds' sheets under their class names.
    static void registerSheets(VLSheetRegistry &registry);

    // VLBatchSheet
    void setVlDocument(VLDocument *document) override;
    QDialog *window() override { return m_window; }
    void clear() override;
    void handleItems(const QList<VLItem *> &items) override;
    void handleCacheDictionary(const QVariantMap &cacheDictionary) override;
    void handleSelectedListRow(int row) override;

    const VLMultipleEditKind &kind() const { return m_kind; }
    VLMultipleItemEditModel &model() { return *m_model; }
    const QVariantMap &cacheDictionary() const { return m_cacheDictionary; }

    // --- Actions -------------------------------------------------------------------------------------
    void save();
    void cancel();
    // The sender's chosen shortcut title: the date it stands for, marked (with its precision).
    void clickDateSelector(VLDatePickerPopUpButton *sender, const QString &title);
    // A precision field was clicked: its date shows at that precision, which is marked.
    void setDateBit(qint64 dateBit, VLDateFormatSelectTextField *sender) override;
    // The rating view was let go: a changed rating is stored and marked.
    void ratingViewReleased();
    // The keywords changed: they are stored and marked.
    void keywordsChanged();
    // The library's keywords that begin with the typed text, case aside; nothing when it has none.
    std::optional<QStringList> tokenFieldCompletions(const QString &substring) const;
    // The list tables' buttons: a new empty row, ready for its name; the selected row removed (the
    // list is marked even with no row selected). A table that is not one of the sheet's is ignored.
    void addAttributeWithKey(const QString &key);
    void removeAttributeWithTableView(VLStandardGradientTableView *tableView, const QString &key);

private:
    struct DateGroup
    {
        QString key;
        QLineEdit *field = nullptr;
        VLDateFormatSelectTextField *precision = nullptr;
        VLDatePickerPopUpButton *shortcuts = nullptr;
    };

    void build();
    void buildButtons();
    QWidget *buildFields();
    QWidget *buildDates();
    QWidget *buildLists();
    void addTextField(QGridLayout *grid, const QString &key, const QString &label);
    void addPopUp(QGridLayout *grid, const QString &key, const QString &label, const QStringList &choices,
        const QStringList &titles);
    void addDateRow(QGridLayout *grid, const QString &key, bool withPrecision, bool withShortcuts);
    // The label of the control (named by its attribute key) in the row, which the label names.
    void addLabel(QGridLayout *grid, int row, const QString &labelKey, QWidget *control);
    void layOutButtons();
    // Shows the edit model's values in every control; nothing is marked.
    void showValues();
    void showDate(const DateGroup &group);
    void dateEdited(const DateGroup &group, const QString &text);
    void finish(int result);
    DateGroup *dateGroup(const QString &key);

    const VLMultipleEditKind &m_kind;
    QPointer<VLDocument> m_document;
    QWidget *m_parent;
    std::unique_ptr<VLMultipleItemEditModel> m_model;
    QVariantMap m_cacheDictionary;

    QPointer<VLGradientPanel> m_window;
    VLPanelHeaderView *m_panelHeaderView = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    VLImageView *m_ratingImageView = nullptr;
    VLTokenField *m_keywordsTokenField = nullptr;
    QHash<QString, QLineEdit *> m_textFields;
    // Per pop-up, the values its items stand for.
    QHash<QString, QComboBox *> m_popUps;
    QHash<QString, QVariantList> m_popUpValues;
    QList<DateGroup> m_dates;
    QHash<VLStandardGradientTableView *, VLMultipleEditListModel *> m_tables;
};
