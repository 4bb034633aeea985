#pragma once

#include <QDialog>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QVariantMap>

#include "window/VLPrintSheet.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class VLInfoHeaderView;
class VLLabelPageView;
class VLLabelSingleView;
class VLTickSlider;

// The print sheet: one item per page, a list of items per page or a sheet of labels, with the
// settings of each and previews for labels. It ends with Print (1) or Cancel (0); the library
// window then reads the choice and the settings and prints. A choice whose print view is not
// available stays off, and Print is on only for a choice that can print: labels need a template
// and an attribute.
class VLPrintConfigurationController : public QObject, public VLPrintSheet
{
    Q_OBJECT

public:
    VLPrintConfigurationController(VLDocument &document, QWidget *parent);
    ~VLPrintConfigurationController() override;

    // VLSheet
    void setVlDocument(VLDocument *document) override;
    QDialog *window() override { return m_window; }

    // VLPrintSheet
    void reset(const QStringList &printableOids) override;
    int printChoice() const override { return m_printChoice; }
    std::optional<VLLayout> layout() const override { return m_layout; }
    QString headerString() const override { return m_headerString; }
    bool shouldPrintDate() const override { return m_shouldPrintDate; }
    QVariantMap labelTypeDictionary() const override { return m_labelTypeDictionary; }
    QString labelName() const override { return m_labelName; }
    QString labelKey() const override { return m_labelKey; }
    int startIndex() const override;
    bool startIndexFlag() const override;

    // The options shown: a PrintChoice, 0 when none.
    int state() const { return m_state; }
    QStringList labelTypeArray() const { return m_labelTypeArray; }
    QStringList labelAttributeArray() const { return m_labelAttributeArray; }
    qint64 labelRowCount() const { return m_labelRowCount; }
    qint64 labelColCount() const { return m_labelColCount; }
    qint64 labelsPerPageCount() const { return m_labelRowCount * m_labelColCount; }
    qint64 labelCount() const { return m_labelCount; }
    // "0", "1", "2" to the "width" and "height" of that choice's options.
    QVariantMap subviewDictionary() const { return m_subviewDictionary; }

    // The sheet's controls.
    QButtonGroup *radioButtonMatrix() const { return m_radioButtonMatrix; }
    QAbstractButton *choiceButton(int tag) const;
    QLabel *numberOfItemsTextField() const { return m_numberOfItemsTextField; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *printButton() const { return m_printButton; }
    QWidget *multipleView() const { return m_multipleView; }
    QLineEdit *headerStringTextField() const { return m_headerStringTextField; }
    QCheckBox *shouldPrintDateButton() const { return m_shouldPrintDateButton; }
    QComboBox *layoutPopUpButton() const { return m_layoutPopUpButton; }
    QWidget *labelView() const { return m_labelView; }
    QComboBox *labelTypePopUpButton() const { return m_labelTypePopUpButton; }
    QComboBox *labelAttributePopUpButton() const { return m_labelAttributePopUpButton; }
    VLLabelPageView *labelPageView() const { return m_labelPageView; }
    VLLabelSingleView *labelSingleView() const { return m_labelSingleView; }
    VLTickSlider *labelSingleSlider() const { return m_labelSingleSlider; }

    // Shows the options of the choice and resizes the sheet, its top edge fixed.
    void clickChoiceMatrix(int tag);
    // Stores the choice and every setting shown, whatever the choice, and ends with 1.
    void print();
    // Ends with 0; nothing is chosen.
    void cancel();
    // Applies the chosen template to the counts and both previews; the start position returns to 0.
    void updateLabelMetrics();
    // Shows the chosen attribute of the item at the slider's position in the single-label preview.
    void clickSingleLabelSlider();
    void clickLayoutButton();

private:
    void build();
    QWidget *buildMultipleView();
    QWidget *buildLabelView();
    void fillLabelAttributes();
    void recordSubviewSizes();
    QSize subviewSize(int tag) const;
    // The window's size with the options of the choice shown.
    QSize windowSizeFor(int tag) const;
    void setUpSlider(qsizetype count);
    void updatePrintButton();

    VLDocument *m_document = nullptr;
    QPointer<QWidget> m_parent;
    QPointer<QDialog> m_window;
    // The items the window handed over as printable.
    QStringList m_printableOids;

    int m_printChoice = -1;
    int m_state = OneItemPerPage;
    QString m_headerString;
    bool m_shouldPrintDate = false;
    std::optional<VLLayout> m_layout;
    QString m_labelName;
    QString m_labelKey;
    QVariantMap m_labelTypeDictionary;
    QStringList m_labelTypeArray;
    QMap<QString, QString> m_labelAttributeDictionary;
    QStringList m_labelAttributeArray;
    qint64 m_labelRowCount = 0;
    qint64 m_labelColCount = 0;
    qint64 m_labelCount = 0;
    QVariantMap m_subviewDictionary;
    QSize m_initialWindowSize;

    QButtonGroup *m_radioButtonMatrix = nullptr;
    VLInfoHeaderView *m_headerView = nullptr;
    QLabel *m_numberOfItemsTextField = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_printButton = nullptr;
    QWidget *m_optionsArea = nullptr;
    QWidget *m_multipleView = nullptr;
    QLineEdit *m_headerStringTextField = nullptr;
    QCheckBox *m_shouldPrintDateButton = nullptr;
    QComboBox *m_layoutPopUpButton = nullptr;
    QWidget *m_labelView = nullptr;
    QComboBox *m_labelTypePopUpButton = nullptr;
    QComboBox *m_labelAttributePopUpButton = nullptr;
    VLLabelPageView *m_labelPageView = nullptr;
    VLLabelSingleView *m_labelSingleView = nullptr;
    VLTickSlider *m_labelSingleSlider = nullptr;
};
