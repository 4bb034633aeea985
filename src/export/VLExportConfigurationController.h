#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

#include "window/VLExportSheet.h"

class QButtonGroup;
class QDialog;
class QFileDialog;
class QMessageBox;
class QPushButton;
class QRadioButton;
class QWidget;
class VLDocument;
class VLExportFormatController;
class VLInfoHeaderView;
class VLList;
class VLListPickerController;

// The export sheet: the list picker chooses the items, a column of radio buttons the kind, and the
// shown kind's options view fills the band between the buttons and Cancel/Export. Switching kinds
// grows or shrinks the sheet at the bottom by the difference of the two views' heights, its top
// edge staying where it is. Export finishes the sheet with 1 and Cancel with 0; after Export the
// sheet runs the export itself: a save panel on the library window, the kind's options kept, its
// writer run on the chosen items, and a warning on the window when that fails.
class VLExportConfigurationController : public QObject, public VLExportSheet
{
    Q_OBJECT

public:
    static const QString className;
    // Enough rows for the most kinds a library offers.
    static constexpr int kindRowCount = 7;
    static constexpr double minimumButtonWidth = 90.0;

    VLExportConfigurationController(VLDocument &document, QWidget *parent);
    ~VLExportConfigurationController() override;

    // VLSheet
    void setVlDocument(VLDocument *document) override;
    QDialog *window() override;

    // VLExportSheet
    void reset() override;
    void exportChosenKind() override;
    void exportWithCommand(const QString &selectorString) override;
    QFileDialog *savePanel() const override;
    QMessageBox *exportWarning() const override;

    bool shouldExport() const { return m_shouldExport; }
    // The command name of the kind shown; none when no kind is.
    QString selectorString() const;
    // The first kind of the class or of a class derived from it; none for a blank name or none of it.
    VLExportFormatController *controllerForClassNamed(const QString &className) const;
    // The oids of the items the list picker chooses; empty without a picker.
    QStringList oidsToExport() const;
    // The picker's choice to export everything; true without a picker.
    bool exportAll() const;
    QList<VLList *> lists() const;

    // The kind chosen when Export was pressed; -1 after reset and Cancel.
    int choice() const { return m_choice; }
    // The kind whose options are shown.
    int state() const { return m_state; }
    // One per kind the library offers, in its order; none where the kind's class is not registered.
    qsizetype numberOfKinds() const { return qsizetype(m_controllers.size()); }
    VLExportFormatController *controllerAt(qsizetype index) const;
    QWidget *selectedSubview() const { return m_selectedSubview; }
    // The frame as built, before any options view was added.
    QRect initialWindowRect() const { return m_initialWindowRect; }

    VLListPickerController *listPickerController() const { return m_listPickerController; }
    QButtonGroup *radioButtonMatrix() const { return m_radioButtonMatrix; }
    QRadioButton *kindButton(int tag) const;
    VLInfoHeaderView *headerView() const { return m_headerView; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *exportButton() const { return m_exportButton; }

    // Shows the options of the kind whose button is selected; nothing when it is shown already.
    void clickChoiceMatrix();
    void exportChoice();
    void cancel();
    // Export is on exactly when the picker chooses at least one item.
    void updateNumberOfItems();

private:
    // The save panel for the kind's file type; on either answer the kind keeps its options, on OK
    // its writer writes the chosen items to the path.
    void runExport(VLExportFormatController *kind);
    void warnExportFailed(const QString &reason);
    void buildSheet();
    void setSheetHeight(int height);
    int storedHeight(int index) const;

    QPointer<VLDocument> m_document;
    QPointer<QDialog> m_dialog;
    bool m_shouldExport = false;
    std::vector<std::unique_ptr<VLExportFormatController>> m_controllers;
    int m_choice = -1;
    int m_state = 0;
    VLListPickerController *m_listPickerController = nullptr;
    QButtonGroup *m_radioButtonMatrix = nullptr;
    VLInfoHeaderView *m_headerView = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_exportButton = nullptr;
    // Per kind with options, under its index written in decimal: the view's size as built.
    QHash<QString, QSize> m_subviewDictionary;
    QPointer<QWidget> m_selectedSubview;
    // The gap between the bottom of the kind buttons and the top of Cancel, as built.
    int m_vDiff = 0;
    int m_matrixBottom = 0;
    QRect m_initialWindowRect;
    QPointer<QFileDialog> m_savePanel;
    QPointer<QMessageBox> m_exportWarning;
};
