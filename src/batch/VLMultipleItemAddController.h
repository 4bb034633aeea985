#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include "batch/VLCodeListFile.h"
#include "widgets/VLGradientPanel.h"
#include "widgets/VLTableViewDataSource.h"
#include "window/VLBatchSheet.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class VLColoredRowTableView;
class VLComicSeriesReader;
class VLDocument;
class VLFetchSession;
class VLIndeterminateProgressIndicator;
class VLItem;
class VLMultipleAddTableModel;
class VLPanelHeaderView;
class VLScanServices;

// The multiple add sheet: gathers product codes as rows of a table (typed, scanned, sent by the
// phone, dropped as plain-text files or links, or read from a comic series page) and adds them to
// the library at once, either looked up online ("now") or as items holding only their code
// ("later"). The scanner and the phone reach it only while it is open and the scan subsystem has
// installed its services; everything else works without them. Main thread only; codes posted on
// another thread are moved to it.
class VLMultipleItemAddController : public QObject, public VLBatchSheet, public VLTableViewDataSource
{
    Q_OBJECT

public:
    // The indexes of the now/later pop-up.
    enum AddMode { AddNow = 0, AddLater = 1 };

    // The header band's height.
    static constexpr qreal gradientHeaderHeight = 77.0;
    // The least width of the Cancel and Add buttons.
    static constexpr double minimumButtonWidth = 108.0;

    VLMultipleItemAddController(VLDocument &document, QWidget *parent);
    ~VLMultipleItemAddController() override;

    // VLSheet
    void setVlDocument(VLDocument *document) override;
    // A series link starts the series reading; any other code is added as a typed one is.
    void handleDraggedInCode(const QString &type, const QString &code) override;
    QDialog *window() override;

    // VLBatchSheet: empties the field and the table, selects "now" and starts listening to the
    // scanner and the phone.
    void clear() override;

    // Takes the code field's text as a new row, as the "Add To List" button does: trimmed, a
    // CueCat reader's output decoded, and refused with a beep when the library's kind takes no
    // such code or it already is a row.
    void addCode();
    bool hasCode(const QVariantMap &codeDictionary) const;
    // A dropped link: an issue link's code is added through the code field, a series link starts
    // the series reading. Answers whether the link was taken.
    bool actOnDraggedInURL(const QUrl &url);
    // Reads a comic series page and adds a row per issue; nothing unless the type is a series type
    // and the code not blank.
    void handleCollectiveCode(const QString &code, const QString &type);

    // "Add": looks every row up ("now") or adds the rows as they are ("later").
    void save();
    // Stops a fetch or a series reading and keeps the sheet open with its rows; otherwise closes
    // the sheet with nothing added.
    void cancel();

    bool isFetching() const;
    bool isReading() const { return m_reading; }

    VLMultipleAddTableModel *tableModel() const { return m_model; }
    VLFetchSession *fetchSession() const { return m_session; }

    // VLTableViewDataSource
    void removeSelectedRowsInTableView(VLTableView *tableView, bool force) override;
    Qt::DropAction validateDrop(
        VLTableView *tableView, const QMimeData &data, int &row, VLTableDropOperation &operation) override;
    bool acceptDrop(VLTableView *tableView, const QMimeData &data, int row, VLTableDropOperation operation) override;

private:
    // Who entered the code in the field: refusing a person's code beeps, refusing a device's does not.
    enum class CodeSource { Person, Device };

    void makeSession();
    void build();
    void layOutControls();
    void setUpForDocument();
    void addCodeFromField(CodeSource source);
    void takeCodeDictionary(const QVariantMap &codeDictionary, CodeSource source);
    void takeDraggedInCodeDictionary(QVariantMap codeDictionary);
    void handleBluetoothCode(const QString &code, const QString &validationCode);
    void handleTouchCode(const QString &code);
    void startListening();
    void stopListening();
    void takeFileCodes(VLCodeListFile::Lines &lines);
    // Rows for the codes that are not blank, taken into the table in one insertion.
    void addRawCodes(const QStringList &codes);
    // A blank code has no dictionary.
    QVariantMap rawCodeDictionary(const QString &code) const;
    void takeSeriesCodes(const QStringList &codes);
    void dropReading();
    void showRowStatus(const QString &rowKey);
    void applyFetchedRows();
    void addLater();
    void finishAdding(const QList<VLItem *> &items);
    void updateEditing();
    void sheetClosed();
    static QUrl droppedUrl(const QMimeData &data);

    QPointer<VLDocument> m_document;
    QWidget *m_parent;
    QPointer<VLGradientPanel> m_window;
    VLPanelHeaderView *m_panelHeaderView = nullptr;
    VLColoredRowTableView *m_itemsTableView = nullptr;
    QLabel *m_codeLabelField = nullptr;
    QLineEdit *m_codeField = nullptr;
    QPushButton *m_addToListButton = nullptr;
    QLabel *m_searchLabelField = nullptr;
    QComboBox *m_addNowLaterButton = nullptr;
    VLIndeterminateProgressIndicator *m_searchIndicator = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_addButton = nullptr;

    VLMultipleAddTableModel *m_model;
    VLFetchSession *m_session = nullptr;
    VLComicSeriesReader *m_reader;
    // A series reading runs; kept apart from the fetch, which has its own state.
    bool m_reading = false;
    // The scan services the sheet began using, until it ends its use.
    VLScanServices *m_scanServices = nullptr;
};
