/*
 * Fakes for the sheets, scan services and desktop that a library window works with, which record
 * calls as text or paths for a test to compare. A registered fake puts a factory into the shared
 * sheet registry; when a sheet is asked for, the factory makes the fake, hands it the common log
 * and remembers it. The test then reads the log and ends the sheet through finish(). The log
 * belongs to the registered fake, so that object must outlive the sheets it made.
 */
#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

#include "app/VLWorkspace.h"
#include "document/VLDocument.h"
#include "model/VLItem.h"
#include "window/VLBatchSheet.h"
#include "window/VLGameSheet.h"
#include "window/VLItemEditorSheet.h"
#include "window/VLScanServices.h"
#include "window/VLSheetRegistry.h"

// Sheets that write down what the window asks of them and that a test finishes with 1 or 0, as a
// person pressing Save or Cancel would.
template <typename Base> class FakeSheet : public Base
{
public:
    FakeSheet(QWidget *parent, QStringList &log)
        : m_dialog(new QDialog(parent))
        , m_log(log)
    {
    }
    // The parent may have deleted the dialog already. The QPointer is null then, and deleting null
    // does nothing.
    ~FakeSheet() override { delete m_dialog; }

    void setVlDocument(VLDocument *document) override
    {
        vlDocument = document;
        m_log.append(QStringLiteral("setVlDocument"));
    }
    QDialog *window() override { return m_dialog; }
    QDialog *dialog() const { return m_dialog; }
    // QDialog::done() closes the dialog and reports the result through its signals, so code
    // waiting on them runs as it would for a real sheet.
    void finish(int result) { m_dialog->done(result); }

    VLDocument *vlDocument = nullptr;

protected:
    void log(const QString &call) { m_log.append(call); }

private:
    QPointer<QDialog> m_dialog;
    QStringList &m_log;
};

class FakeItemEditor : public FakeSheet<VLItemEditorSheet>
{
public:
    using FakeSheet::FakeSheet;
    void clear() override { log(QStringLiteral("clear")); }
    void handleCacheDictionary(const QVariantMap &) override { log(QStringLiteral("handleCacheDictionary")); }
    // The flag is logged as a number, so adding gives "handleIsAdding:1".
    void handleIsAdding(bool adding) override { log(QStringLiteral("handleIsAdding:%1").arg(adding)); }
    void prepareToOpen() override { log(QStringLiteral("prepareToOpen")); }
    // A null item is logged as "handleItem:" with nothing after the colon.
    void handleItem(VLItem *item) override { log(QStringLiteral("handleItem:%1").arg(item ? item->oid() : QString())); }
};

class FakeBatchSheet : public FakeSheet<VLBatchSheet>
{
public:
    using FakeSheet::FakeSheet;
    void clear() override { log(QStringLiteral("clear")); }
    // Just the count is kept, so three items give "handleItems:3" whichever they are.
    void handleItems(const QList<VLItem *> &items) override { log(QStringLiteral("handleItems:%1").arg(items.size())); }
    void handleCacheDictionary(const QVariantMap &) override { log(QStringLiteral("handleCacheDictionary")); }
};

class FakeGameSheet : public FakeSheet<VLGameSheet>
{
public:
    using FakeSheet::FakeSheet;
    void reset() override { log(QStringLiteral("reset")); }
};

class FakeScanServices : public VLScanServices
{
public:
    void toggleVideoPanel() override { calls.append(QStringLiteral("toggleVideoPanel")); }
    void toggleBluetoothPanel() override { calls.append(QStringLiteral("toggleBluetoothPanel")); }
    void toggleCodePanel() override { calls.append(QStringLiteral("toggleCodePanel")); }
    // The answer comes from a field the test sets, and the question itself is not logged.
    bool isBluetoothScanningAllowed() const override { return hasController; }
    void selectBluetoothDevice() override { calls.append(QStringLiteral("selectBluetoothDevice")); }

    bool hasController = false;
    QStringList calls;
};

// Registers a fake of type T under a class name while it lives; `made` is the last sheet made.
template <typename T> class RegisteredFake
{
public:
    explicit RegisteredFake(const QString &className)
        : m_className(className)
    {
        // The factory holds this object's address, which is why copying is deleted and the
        // destructor takes the registration back.
        VLSheetRegistry::shared().registerSheet(className, [this](VLDocument &, QWidget *parent) {
            auto sheet = std::make_unique<T>(parent, log);
            made = sheet.get();
            return sheet;
        });
    }
    ~RegisteredFake() { VLSheetRegistry::shared().unregisterSheet(m_className); }
    RegisteredFake(const RegisteredFake &) = delete;
    RegisteredFake &operator=(const RegisteredFake &) = delete;

    QStringList log;
    // Borrowed: the caller of the factory owns the sheet, and this pointer is not reset when the
    // sheet is deleted.
    T *made = nullptr;

private:
    QString m_className;
};

// A desktop that writes down what it was asked to show or open.
class FakeWorkspace : public VLWorkspace
{
public:
    void revealPath(const QString &path) override { revealed.append(path); }
    int openURLs(const QList<QUrl> &urls) override
    {
        // The links are recorded even when opening is set to fail. The result is the number
        // opened, so three links give 3, or 0 on failure.
        opened.append(urls);
        return fails ? 0 : int(urls.size());
    }

    // The desktop has no application for the links.
    bool fails = false;
    QStringList revealed;
    QList<QUrl> opened;
};
