/*
 * Drives the sheet for adding several items at once in a sample library's window, the way a person
 * or a scanner would: by key strokes, mouse clicks, drag events and posted notifications. The
 * constructor puts the sheets, the scan services and a sound listener into places the whole
 * process shares, and the destructor takes them back, so one library should live at a time. The
 * window has to be open before the menu command is used, and the sheet has to be open before its
 * controls, its model or a drop is. What the sheet does to the outside collects in the scan
 * counters and the list of sounds, where a test reads it.
 */
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "../window/FakeSheets.h"
#include "../window/WindowLibrary.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "batch/VLBatchSheets.h"
#include "batch/VLMultipleAddTableModel.h"
#include "batch/VLMultipleItemAddController.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLColoredRowTableView.h"
#include "widgets/VLNamedSounds.h"
#include "window/VLScanServices.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

// The scan services as the sheet uses them, counted.
class CountingScanServices : public FakeScanServices
{
public:
    void beginScannerUse() override { ++scannerUsers; }
    void endScannerUse() override { --scannerUsers; }
    void acknowledgeScannedCode(const QString &validationCode) override { acknowledged << validationCode; }
    void beginPhoneReception(VLDocument &) override { ++phoneUsers; }
    void endPhoneReception(VLDocument &) override { --phoneUsers; }

    // Each begin adds one and each end takes one off, so 0 means the calls are balanced and -1
    // means an end without a begin.
    int scannerUsers = 0;
    int phoneUsers = 0;
    QStringList acknowledged;
};

// A sample library of one kind in its window with the batch wing registered as the program does
// it, the scan services installed and the sounds heard instead of played.
class BatchLibrary : public WindowLibrary
{
public:
    explicit BatchLibrary(const VLDocumentKind &kind = VLDocumentKind::book(), bool withScanServices = true)
        : WindowLibrary(kind)
    {
        // This registers the other batch sheets too; a derived library that uses those unregisters
        // them in its own destructor.
        VLBatchSheets::registerSheets(VLSheetRegistry::shared());
        if (withScanServices)
            VLSheetRegistry::shared().setScanServices(&scan);
        // The listener captures this object, so it must be removed before the object is gone.
        VLNamedSounds::setListener([this](const QString &name) { sounds << name; });
    }
    ~BatchLibrary()
    {
        // An open sheet is closed first, while the scan services and the listener it may still
        // call are in place.
        if (dialog() && dialog()->isVisible())
            dialog()->reject();
        VLNamedSounds::setListener({});
        VLSheetRegistry::shared().setScanServices(nullptr);
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::multipleItemAddControllerName);
    }

    QAction *addMultipleCommand() const { return VLMainMenu::actionForTag(window->menuBar(), VLMenuTag::AddMultipleItems); }
    // Opens the sheet as the menu command does.
    VLMultipleItemAddController *openSheet()
    {
        addMultipleCommand()->trigger();
        return sheet();
    }
    VLMultipleItemAddController *sheet() const
    {
        return window->sheets().sheet<VLMultipleItemAddController>(VLSheetRegistry::multipleItemAddControllerName);
    }
    QDialog *dialog() const
    {
        // The window can already be gone when the destructor asks, hence the check.
        return window ? window->findChild<QDialog *>(QStringLiteral("VLMultipleItemAddController")) : nullptr;
    }
    // The dialog is not checked for null, so the sheet must be open here.
    template <typename T> T *control(const char *name) const { return dialog()->findChild<T *>(QLatin1String(name)); }
    QLineEdit *codeField() const { return control<QLineEdit>("codeField"); }
    VLColoredRowTableView *table() const { return control<VLColoredRowTableView>("itemsTableView"); }
    VLMultipleAddTableModel *model() const { return sheet()->tableModel(); }

    // The rows' text under one column identifier ("isbn", "status" ...).
    QStringList column(const QString &key) const
    {
        QStringList texts;
        // The status is not a code of the row, so it has its own getter; other identifiers are
        // read as codes.
        for (int row = 0; row < model()->rowCount(); ++row)
            texts << (key == VLMultipleAddTableModel::statusColumn ? model()->statusAt(row) : model()->codeAt(row, key));
        return texts;
    }

    // A person types the code and clicks "Add To List".
    void typeCode(const QString &code)
    {
        QLineEdit *field = codeField();
        field->setFocus();
        // The selected old text is replaced by the first key typed; an empty code types nothing
        // and leaves the old text standing.
        field->selectAll();
        QTest::keyClicks(field, code);
        QTest::mouseClick(control<QPushButton>("addToListButton"), Qt::LeftButton);
    }
    void chooseLater() { control<QComboBox>("addNowLaterButton")->setCurrentIndex(VLMultipleItemAddController::AddLater); }
    void clickAdd() { QTest::mouseClick(control<QPushButton>("addButton"), Qt::LeftButton); }
    void clickCancel() { QTest::mouseClick(control<QPushButton>("cancelButton"), Qt::LeftButton); }

    // Drops the data on the rows table as from another program, and answers whether it was taken.
    bool drop(const QMimeData &data)
    {
        // Qt delivers drag events for an item view to its viewport, not to the view itself.
        QWidget *target = table()->viewport();
        const QPoint centre = target->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // A target that refuses the enter event is never sent the drop.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
    bool dropUrl(const QUrl &url)
    {
        QMimeData data;
        data.setUrls({url});
        return drop(data);
    }

    static void postScan(const QString &code, const QString &validation)
    {
        VLNotificationCenter::defaultCenter().post(QString::fromLatin1(VLBluetoothScanCompleteNotification), {},
            {{QStringLiteral("code"), code}, {QStringLiteral("validationCode"), validation}});
    }
    // As the phone service of the library posts a code.
    static void postPhone(const QString &code, QObject *library)
    {
        // The library goes along as the notification's object, which a scanner's post leaves
        // empty.
        VLNotificationCenter::defaultCenter().post(QString::fromLatin1(VLTouchScanCompleteNotification),
            QVariant::fromValue(library), {{QStringLiteral("code"), code}});
    }

    static bool waitFor(const std::function<bool()> &condition, int milliseconds = 10000)
    {
        const QDeadlineTimer deadline(milliseconds);
        // The condition is tested before any event runs, so one that already holds succeeds even
        // with a wait of 0.
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            // Timers and network replies of this thread run here; merely sleeping would keep the
            // awaited change from happening.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    CountingScanServices scan;
    QStringList sounds;
};
