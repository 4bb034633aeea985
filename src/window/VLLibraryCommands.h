#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QDialog;
class QFileDialog;
class QMessageBox;
class QPrinter;
class QWidget;
class VLBatchSheet;
class VLDocument;
class VLExportSheet;
class VLLayout;
class VLLibraryCommandsOwner;
class VLLibraryWindowContext;
class VLPrintView;

// The library window's commands on the library as a whole: the two maintenance lists, the backfill
// and clear sheets, import, export and printing, with the panels and the printer they keep.
class VLLibraryCommands : public QObject
{
    Q_OBJECT

public:
    // Panels and alerts open as sheets on the window.
    VLLibraryCommands(VLLibraryWindowContext &context, VLLibraryCommandsOwner &owner, QWidget &window);
    ~VLLibraryCommands() override;

    // --- Maintenance ------------------------------------------------------------------------------
    void findUnlisted();
    void findDuplicates();
    void clearAttributes();
    void backfillItems();

    // --- Import and export ----------------------------------------------------------------------
    bool answersChooserCommand(const QString &name) const;
    bool performChooserCommand(const QString &name);
    void importItems();
    void importItemsFromFile();
    void importItemsFromLM();
    void importItemsFromPD();
    void importItemsFromBK();
    void importItemsFromV1();
    void completeImportSheet();
    void exportItems();
    void exportItemsToFile();
    void exportItemsToXML();
    void exportItemsToHTML();
    void exportItemsToHTMLiPhone();
    void exportCoverImages();
    void exportItemsToBibtex();
    void exportItemsToMLA();
    void exportToIPod();
    QFileDialog *savePanel() const;
    QMessageBox *exportWarning() const;

    // --- Printing ---------------------------------------------------------------------------------
    const QStringList &printableOids() const { return m_printableOids; }
    void choosePrintableOids(int senderTag);
    QString printHeaderListName() const;
    QVariantList printColumnDescriptions(const VLLayout *layout) const;
    void printItems(int senderTag);
    void completePrintItemsSheet();
    void printShowingPrintPanel(bool showPanel, std::unique_ptr<VLPrintView> view);
    void runPageLayout();
    QPrinter &printer();
    void setShowsPrintPanel(bool shows) { m_showsPrintPanel = shows; }

private:
    VLDocument &document() const;
    void addFoundList(const QString &name, const QStringList &oids);
    void runBatchSheet(const QString &className);
    void runImportSheet(const QString &className);
    VLExportSheet *exportSheet() const;
    void exportWithCommand(const QString &name);

    VLLibraryWindowContext &m_context;
    VLLibraryCommandsOwner &m_owner;
    QWidget &m_window;
    QStringList m_printableOids;
    // The batch sheet open on the window; the sheet host owns it.
    VLBatchSheet *m_batchSheet = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QDialog> m_printPanel;
    QPointer<QDialog> m_pageSetupPanel;
    bool m_showsPrintPanel = true;
};
