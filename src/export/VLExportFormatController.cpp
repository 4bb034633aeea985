#include "export/VLExportFormatController.h"

#include <QHash>
#include <QWidget>

#include "document/VLDocument.h"

namespace {

QHash<QString, VLExportFormatController::Factory> &factories()
{
    static QHash<QString, VLExportFormatController::Factory> table;
    return table;
}

} // namespace

void VLExportFormatController::registerKind(const QString &className, Factory factory)
{
    factories().insert(className, std::move(factory));
}

void VLExportFormatController::unregisterKind(const QString &className)
{
    factories().remove(className);
}

bool VLExportFormatController::isKindRegistered(const QString &className)
{
    return factories().contains(className);
}

std::unique_ptr<VLExportFormatController> VLExportFormatController::makeKind(
    const QString &className, VLDocument &document)
{
    const auto found = factories().constFind(className);
    if (found == factories().constEnd() || !*found)
        return nullptr;
    std::unique_ptr<VLExportFormatController> kind = (*found)(document);
    if (kind)
        kind->m_className = className;
    return kind;
}

VLExportFormatController::VLExportFormatController(VLDocument &document)
    : m_document(&document)
{
}

VLExportFormatController::~VLExportFormatController()
{
    // The sheet shows the view inside its own window; the kind still owns it.
    delete m_view;
}

void VLExportFormatController::setView(QWidget *view)
{
    if (m_view != view)
        delete m_view;
    m_view = view;
}
