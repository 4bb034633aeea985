#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class VLDocument;
class VLPrintView;
class VLScanServices;
class VLSheet;
struct VLPrintViewRequest;

// The sheets and services of the neighbouring subsystems, by the class names the library window
// asks for ("VLBookController", "VLMultipleBookEditController", "VLImportLMController" ...). Each
// subsystem registers its factories at start-up; a command whose sheet is not registered is off in
// every menu and toolbar, so nothing pretends to work. Main thread only.
class VLSheetRegistry
{
public:
    // Makes the sheet for the document, its dialog a child of the parent window.
    using Factory = std::function<std::unique_ptr<VLSheet>(VLDocument &document, QWidget *parent)>;
    using PrintViewFactory = std::function<std::unique_ptr<VLPrintView>(const VLPrintViewRequest &request)>;

    // The class names the window asks for.
    static const QString multipleItemAddControllerName;
    static const QString backfillControllerName;
    static const QString clearAttributesControllerName;
    static const QString gameControllerName;
    static const QString importConfigurationControllerName;
    static const QString itemImportControllerName;
    static const QString importLMControllerName;
    static const QString importPDControllerName;
    static const QString importBKControllerName;
    static const QString importV1ControllerName;
    static const QString exportConfigurationControllerName;
    static const QString iPodExportControllerName;
    static const QString printConfigurationControllerName;
    static const QString singleItemPrintControllerName;
    static const QString multipleItemPrintViewName;
    static const QString labelItemPrintViewName;
    // "VL" + item type + "Controller": the kind's item editor ("VLBookController").
    static QString itemControllerName(const QString &itemType);
    // "VLMultiple%@EditController" with the item type.
    static QString multipleEditControllerName(const QString &itemType);

    // The program's registry.
    static VLSheetRegistry &shared();

    // A later registration under the same name replaces the earlier one.
    void registerSheet(const QString &className, Factory factory);
    void unregisterSheet(const QString &className);
    bool isRegistered(const QString &className) const;
    // A new sheet of the class with the document set; none when the class is not registered.
    std::unique_ptr<VLSheet> make(const QString &className, VLDocument &document, QWidget *parent) const;

    void registerPrintView(const QString &className, PrintViewFactory factory);
    void unregisterPrintView(const QString &className);
    bool isPrintViewRegistered(const QString &className) const;
    std::unique_ptr<VLPrintView> makePrintView(const QString &className, const VLPrintViewRequest &request) const;

    // The scan window and Bluetooth connection; none until the scan subsystem installs them. The
    // registry does not own them.
    VLScanServices *scanServices() const { return m_scanServices; }
    void setScanServices(VLScanServices *services) { m_scanServices = services; }

private:
    QHash<QString, Factory> m_factories;
    QHash<QString, PrintViewFactory> m_printViewFactories;
    VLScanServices *m_scanServices = nullptr;
};
