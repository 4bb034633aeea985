/*
 * Keeps the table that maps class names to factories, and gives export kinds their shared state:
 * the document, the chosen oids and the options view. makeKind() builds a kind from the table, the
 * sheet sets the items, and exportToFile() asks the virtual writer() for a writer and runs it.
 */
#include "export/VLExportFormatController.h"

#include <QFileInfo>
#include <QHash>
#include <QWidget>

#include "document/VLDocument.h"
#include "export/writers/VLExportWriter.h"
#include "platform/VLLocalizedString.h"

namespace {

QHash<QString, VLExportFormatController::Factory> &factories()
{
    // A local static is built at the first call, so a registration made early in start-up finds
    // the table ready.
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
    // An empty std::function counts as not registered here, since calling it would throw;
    // isKindRegistered() still reports such a name.
    if (found == factories().constEnd() || !*found)
        return nullptr;
    // The name is set after the factory returns, so a kind's constructor still sees an empty
    // className().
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

std::unique_ptr<VLExportWriter> VLExportFormatController::writer() const
{
    return nullptr;
}

void VLExportFormatController::setChosenItems(const QStringList &oids, bool exportAll, const QList<VLList *> &lists)
{
    Q_UNUSED(exportAll);
    Q_UNUSED(lists);
    m_oids = oids;
}

bool VLExportFormatController::exportToFile(const QString &path, QString *error) const
{
    // A new writer is made for each export, so it carries the options of this moment.
    const std::unique_ptr<VLExportWriter> kindWriter = writer();
    if (m_document && kindWriter)
        return kindWriter->write(*m_document, m_oids, path, error);
    if (error)
        *error = VLLocalizedString(QStringLiteral("The export to \u201c%1\u201d could not be written."))
                     .arg(QFileInfo(path).fileName());
    return false;
}

void VLExportFormatController::setView(QWidget *view)
{
    // Setting the view already held must not delete it, or the kind would be left pointing at a
    // destroyed widget.
    if (m_view != view)
        delete m_view;
    m_view = view;
}
