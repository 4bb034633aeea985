/*
 * Maps class names to factories, with one table for sheets and a separate one for print views, so
 * a name registered in one is unknown to the other. Subsystems fill the tables through shared(); a
 * caller then asks isRegistered() or isPrintViewRegistered() and calls make() or makePrintView()
 * with the same name. Each of these runs the factory again and hands the result to the caller, and
 * the registry keeps no instance. Lookup is by exact text, so a subsystem must register under the
 * very names defined or composed here.
 */
#include "window/VLSheetRegistry.h"

#include "window/VLPrintView.h"
#include "window/VLSheet.h"

const QString VLSheetRegistry::multipleItemAddControllerName = QStringLiteral("VLMultipleItemAddController");
const QString VLSheetRegistry::backfillControllerName = QStringLiteral("VLBackfillController");
const QString VLSheetRegistry::clearAttributesControllerName = QStringLiteral("VLClearAttributesController");
const QString VLSheetRegistry::gameControllerName = QStringLiteral("VLGameController");
const QString VLSheetRegistry::importConfigurationControllerName = QStringLiteral("VLImportConfigurationController");
const QString VLSheetRegistry::itemImportControllerName = QStringLiteral("VLItemImportController");
const QString VLSheetRegistry::importLMControllerName = QStringLiteral("VLImportLMController");
const QString VLSheetRegistry::importPDControllerName = QStringLiteral("VLImportPDController");
const QString VLSheetRegistry::importBKControllerName = QStringLiteral("VLImportBKController");
const QString VLSheetRegistry::importV1ControllerName = QStringLiteral("VLImportV1Controller");
const QString VLSheetRegistry::exportConfigurationControllerName = QStringLiteral("VLExportConfigurationController");
const QString VLSheetRegistry::iPodExportControllerName = QStringLiteral("VLIPodExportController");
const QString VLSheetRegistry::printConfigurationControllerName = QStringLiteral("VLPrintConfigurationController");
const QString VLSheetRegistry::singleItemPrintControllerName = QStringLiteral("VLSingleItemPrintController");
const QString VLSheetRegistry::multipleItemPrintViewName = QStringLiteral("VLMultipleItemPrintView");
const QString VLSheetRegistry::labelItemPrintViewName = QStringLiteral("VLLabelItemPrintView");

QString VLSheetRegistry::itemControllerName(const QString &itemType)
{
    return QStringLiteral("VL%1Controller").arg(itemType);
}

QString VLSheetRegistry::multipleEditControllerName(const QString &itemType)
{
    return QStringLiteral("VLMultiple%1EditController").arg(itemType);
}

VLSheetRegistry &VLSheetRegistry::shared()
{
    // Built on the first call, so it exists whichever comes first, a registration or a question.
    static VLSheetRegistry registry;
    return registry;
}

void VLSheetRegistry::registerSheet(const QString &className, Factory factory)
{
    // An empty factory is dropped and an earlier registration stays: stored, it would make
    // isRegistered() answer true and make() throw std::bad_function_call.
    if (factory)
        m_factories.insert(className, std::move(factory));
}

void VLSheetRegistry::unregisterSheet(const QString &className)
{
    m_factories.remove(className);
}

bool VLSheetRegistry::isRegistered(const QString &className) const
{
    return m_factories.contains(className);
}

std::unique_ptr<VLSheet> VLSheetRegistry::make(const QString &className, VLDocument &document, QWidget *parent) const
{
    const auto factory = m_factories.constFind(className);
    // An unknown name ends here. A factory may also return null, so the result needs a check even
    // after isRegistered() said true.
    if (factory == m_factories.constEnd())
        return nullptr;
    // The document goes to the factory and is set again below, so a sheet has it even when its
    // factory ignores the argument.
    std::unique_ptr<VLSheet> sheet = factory.value()(document, parent);
    if (sheet)
        sheet->setVlDocument(&document);
    return sheet;
}

void VLSheetRegistry::registerPrintView(const QString &className, PrintViewFactory factory)
{
    if (factory)
        m_printViewFactories.insert(className, std::move(factory));
}

void VLSheetRegistry::unregisterPrintView(const QString &className)
{
    m_printViewFactories.remove(className);
}

bool VLSheetRegistry::isPrintViewRegistered(const QString &className) const
{
    return m_printViewFactories.contains(className);
}

std::unique_ptr<VLPrintView> VLSheetRegistry::makePrintView(
    const QString &className, const VLPrintViewRequest &request) const
{
    const auto factory = m_printViewFactories.constFind(className);
    // Unlike in make(), nothing is set on the view afterwards: the request is all it is made from.
    return factory == m_printViewFactories.constEnd() ? nullptr : factory.value()(request);
}
