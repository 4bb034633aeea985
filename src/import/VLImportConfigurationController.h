#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>

#include "document/VLDocument.h"
#include "document/VLTransferAttributes.h"
#include "window/VLImportSheet.h"

class QButtonGroup;
class QRadioButton;
class VLImportButtonBar;
class VLInfoHeaderView;

// The import chooser: one radio row per import source of the library's kind, titled from the
// "ConfigImport" strings, and Cancel and Select. Select ends the sheet with 1 and the window then
// opens the chosen source's sheet; Cancel ends it with 0. A source whose sheet the program does not
// have is shown, but cannot be chosen.
class VLImportConfigurationController : public QObject, public VLImportSheet
{
    Q_OBJECT

public:
    VLImportConfigurationController(VLDocument &document, QWidget *parent);
    ~VLImportConfigurationController() override;

    // The sheet class that opens each source, by the name of the window's command.
    static QString sheetClassForOperation(const QString &operation);

    // VLSheet
    void setVlDocument(VLDocument *document) override;
    QDialog *window() override { return m_window; }

    // VLImportSheet: the first row selected, nothing chosen, and the rows whose sheet the program
    // has made choosable.
    void reset() override;
    // The command of the chosen source; empty when none is chosen.
    QString selectorString() const override;

    qint64 choice() const { return m_choice; }
    QList<QRadioButton *> rows() const { return m_rows; }

    // Cancel: nothing chosen, the sheet ends with 0.
    void cancel();
    // Select: the selected row is chosen, the sheet ends with 1.
    void select();

private:
    void build();
    void makeRows();

    QPointer<VLDocument> m_document;
    QPointer<QDialog> m_window;
    VLInfoHeaderView *m_headerView = nullptr;
    QButtonGroup *m_radioButtonMatrix = nullptr;
    QList<QRadioButton *> m_rows;
    VLImportButtonBar *m_buttons = nullptr;
    QList<VLTransferAttributes::ImportSource> m_sources;
    qint64 m_choice = -1;
};
