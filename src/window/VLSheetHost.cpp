#include "window/VLSheetHost.h"

#include <QDialog>

#include "window/VLSheet.h"
#include "window/VLSheetRegistry.h"

VLSheetHost::VLSheetHost(VLDocument &document, QWidget &window)
    : m_document(document)
    , m_window(window)
{
}

VLSheetHost::~VLSheetHost() = default;

bool VLSheetHost::canMake(const QString &className) const
{
    return m_sheets.contains(className) || VLSheetRegistry::shared().isRegistered(className);
}

VLSheet *VLSheetHost::sheetNamed(const QString &className)
{
    if (const auto made = m_sheets.constFind(className); made != m_sheets.constEnd())
        return made.value().get();
    std::unique_ptr<VLSheet> sheet = VLSheetRegistry::shared().make(className, m_document, &m_window);
    if (!sheet)
        return nullptr;
    VLSheet *result = sheet.get();
    m_sheets.insert(className, std::shared_ptr<VLSheet>(std::move(sheet)));
    return result;
}

void VLSheetHost::run(VLSheet *sheet, std::function<void(int)> completion)
{
    QDialog *dialog = sheet ? sheet->window() : nullptr;
    if (!dialog || dialog->isVisible())
        return;
    dialog->setWindowModality(Qt::WindowModal);
    if (completion)
        QObject::connect(dialog, &QDialog::finished, &m_window, std::move(completion), Qt::SingleShotConnection);
    dialog->open();
}
