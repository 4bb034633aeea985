#pragma once

#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "document/VLDocument.h"
#include "import/VLImportLanding.h"
#include "import/readers/VLImportReading.h"
#include "window/VLImportSheet.h"

class QLabel;
class QVBoxLayout;
class VLImportFileChooser;
class QMessageBox;
class QProgressBar;
class VLImportButtonBar;
class VLInfoHeaderView;
class VLItem;

// The frame every import from another program's data shares: the header "Import From: <source>",
// the number of items the source holds, a progress bar, and Cancel and Import. Import reads the
// whole source first; when it cannot be read, a warning says why over the sheet, which stays open,
// and the library is left as it was. Otherwise every record lands as a new item while the bar
// follows (the import runs to its end inside the button's action), the source's lists are made, the
// library is marked edited and the sheet ends with 1. Cancel ends it with 0.
class VLImportSourceController : public QObject, public VLImportSheet
{
    Q_OBJECT

public:
    // One record of the source and its cover; everything the source holds, or why it cannot be read.
    using Record = VLImportRecord;
    using Reading = VLImportReading;

    ~VLImportSourceController() override;

    // VLSheet
    void setVlDocument(VLDocument *document) override;
    QDialog *window() override { return m_window; }

    // VLImportSheet: looks for the source anew and shows what it holds, with the bar at its start.
    void reset() override;

    qint64 itemCount() const { return m_itemCount; }
    qint64 itemIndex() const { return m_itemIndex; }

    // Import and Cancel.
    void importItems();
    void cancel();

protected:
    // The sheet's dialog is named after the class; the source's name goes into the header.
    VLImportSourceController(
        VLDocument &document, QWidget *parent, const QString &className, const QString &sourceName);

    // Looks for the source and answers the number of steps its import takes (0 when there is none).
    virtual qint64 countItems() = 0;
    // Reads the whole source, before anything lands.
    virtual Reading readRecords() = 0;
    // The source's lists, once its items are in the library (in the order they landed).
    virtual void makeLists(const QList<VLItem *> &items) { Q_UNUSED(items); }
    // Lands every record read, in order; a source whose records carry their own copies, ownership
    // or order lands them its own way.
    virtual void landRecords(VLImportLanding &landing, QList<Record> &records);

    // Whether every landed item is made owned, whatever its record says.
    virtual bool ownsEveryItem() const { return true; }

    // Puts a "Choose…" button on the sheet, for a source's folder copied anywhere; the folder chosen
    // goes to folderChosen(), and the sheet counts its source anew.
    void addFolderChoice();
    virtual void folderChosen(const QString &path) { Q_UNUSED(path); }

    VLDocument *document() const { return m_document; }

    // The source's own controls, put between the header and the count, in the order given.
    void addSourceWidget(QWidget *widget);
    // Counts the source again and shows it, with the bar at its start.
    void recount();
    // In place of the count, when the source cannot be counted.
    void showCountText(const QString &text);
    void setImportEnabled(bool enabled);
    // The bar after that many steps of the import.
    void advanceProgress(qint64 steps);

private:
    void build(const QString &className, const QString &sourceName);
    void showFailure(const QString &message);

    QPointer<VLDocument> m_document;
    QPointer<QDialog> m_window;
    VLInfoHeaderView *m_headerView = nullptr;
    QLabel *m_itemCountField = nullptr;
    QProgressBar *m_progressIndicator = nullptr;
    VLImportButtonBar *m_buttons = nullptr;
    QVBoxLayout *m_layout = nullptr;
    std::unique_ptr<VLImportFileChooser> m_folderChooser;
    qint64 m_itemCount = 0;
    qint64 m_itemIndex = 0;
    int m_sourceWidgets = 0;
};
