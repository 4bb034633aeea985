#pragma once

#include <QFile>
#include <QString>
#include <QWidget>
#include <memory>

#include "export/VLExportConfigurationController.h"
#include "export/VLExportFormatController.h"
#include "export/VLExportSheets.h"
#include "window/VLLibraryWindow.h"
#include "window/VLSheetHost.h"
#include "window/VLSheetRegistry.h"

namespace ExportTesting {

// The export wing registered for one test, and gone again after it.
class RegisteredExport
{
public:
    RegisteredExport() { VLExportSheets::registerSheets(VLSheetRegistry::shared()); }
    ~RegisteredExport()
    {
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::exportConfigurationControllerName);
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::iPodExportControllerName);
    }
    RegisteredExport(const RegisteredExport &) = delete;
    RegisteredExport &operator=(const RegisteredExport &) = delete;
};

// The window's export sheet, made on first use.
inline VLExportConfigurationController *exportSheet(VLLibraryWindow &window)
{
    return window.sheets().sheet<VLExportConfigurationController>(VLSheetRegistry::exportConfigurationControllerName);
}

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace ExportTesting

namespace ExportTesting {

// A kind made by a test under a class name the program leaves unregistered: an options view of
// the given height (none for 0), and a count of its resets.
class FakeKind : public VLExportFormatController
{
public:
    FakeKind(VLDocument &document, int viewHeight, int &resets)
        : VLExportFormatController(document)
        , m_resets(resets)
    {
        if (viewHeight > 0) {
            auto *view = new QWidget;
            view->setFixedSize(240, viewHeight);
            setView(view);
        }
    }
    QString title() const override { return QStringLiteral("Fake"); }
    QString selectorString() const override { return QStringLiteral("exportCoverImages"); }
    void reset() override { ++m_resets; }

private:
    int &m_resets;
};

class RegisteredFakeKind
{
public:
    RegisteredFakeKind(const QString &className, int viewHeight)
        : m_className(className)
    {
        VLExportFormatController::registerKind(
            className, [this, viewHeight](VLDocument &document) -> std::unique_ptr<VLExportFormatController> {
                return std::make_unique<FakeKind>(document, viewHeight, resets);
            });
    }
    ~RegisteredFakeKind() { VLExportFormatController::unregisterKind(m_className); }
    RegisteredFakeKind(const RegisteredFakeKind &) = delete;
    RegisteredFakeKind &operator=(const RegisteredFakeKind &) = delete;

    int resets = 0;

private:
    QString m_className;
};

} // namespace ExportTesting
