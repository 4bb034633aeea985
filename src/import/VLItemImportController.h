#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <memory>

#include "document/VLDocument.h"
#include "import/VLImportFileChooser.h"
#include "import/VLImportMappingModel.h"
#include "import/VLTextImportConversion.h"
#include "widgets/VLTableViewDataSource.h"
#include "window/VLImportSheet.h"

class VLImportButtonBar;
class VLStandardTableView;

// The delimited-text import sheet. Load File reads the chosen file into the mapping table, one row
// per column of the file, each with a first guess of its target; the user ticks the columns to
// import, picks targets, and gives a list target its delimiter and a date target its format. Save/OK
// turns every line of the file into a new item through the ticked columns and ends the sheet with 1;
// Cancel forgets the file and ends it with 0. A file that cannot be read is named in a warning, with
// the reason, and leaves the table empty; cancelling the open panel changes nothing. Below the
// table a summary tells what will not come in as written: the lines whose stray bytes were
// replaced, and the fields of the checked code columns that hold no code.
class VLItemImportController : public QObject, public VLImportSheet, public VLTableViewDataSource
{
    Q_OBJECT

public:
    using FileChooserFactory = std::function<std::unique_ptr<VLImportFileChooser>()>;

    VLItemImportController(VLDocument &document, QWidget *parent);
    ~VLItemImportController() override;

    // What each new sheet asks for a file with; the program's open panel unless a test says
    // otherwise. An empty factory restores the open panel.
    static void setFileChooserFactory(FileChooserFactory factory);

    // VLSheet
    void setVlDocument(VLDocument *document) override;
    QDialog *window() override { return m_window; }

    // VLImportSheet: forgets the loaded file; the table and the path field are empty.
    void clear() override;

    // VLTableViewDataSource: date rows show the date formats' pop-up in the value column.
    std::optional<bool> shouldShowPopUpForRow(int row) override;

    // Load File: asks for a file and reads it.
    void loadFile();
    // Reads the file at the path into the table; a file that cannot be read is named in a warning
    // and leaves the table empty.
    void readFile(const QString &path);
    // The target pop-up's choice checks the selected row.
    void clickedToColumnPopUp();
    // Cancel and Save/OK.
    void cancel();
    void save();

    const QList<VLTextImportConversion::Mapping> &keyDicts() const { return m_model->keyDicts(); }
    const QList<VLTextImportConversion::DataRow> &rows() const { return m_rows; }
    const QString &delimiter() const { return m_delimiter; }
    const QStringList &toColumns() const { return m_model->toColumns(); }

    VLStandardTableView *importTable() const { return m_importTable; }
    VLImportMappingModel *mappingModel() const { return m_model; }
    QLineEdit *filePathField() const { return m_filePathField; }
    QLabel *summaryField() const { return m_summaryField; }

private:
    void build();
    void buildTable();
    void setUpForDocument();
    void updateSummary();

    QPointer<VLDocument> m_document;
    QPointer<QDialog> m_window;
    QLabel *m_filePathLabel = nullptr;
    QLineEdit *m_filePathField = nullptr;
    QPushButton *m_filePathButton = nullptr;
    QLabel *m_instructionsLabel = nullptr;
    VLStandardTableView *m_importTable = nullptr;
    VLImportMappingModel *m_model = nullptr;
    QLabel *m_summaryField = nullptr;
    VLImportButtonBar *m_buttons = nullptr;
    std::unique_ptr<VLImportFileChooser> m_fileChooser;
    QList<VLTextImportConversion::DataRow> m_rows;
    QString m_delimiter;
    qsizetype m_replacedLines = 0;
};
