#include "window/VLSheetHost.h"

#include <QApplication>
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
    // A sheet belongs to its window, which stays the one in front once the sheet is gone: its
    // commands (Get Info on the selected row) follow the focus it had, and not every window system
    // hands activation back to the parent of a closed dialog. Made first, so that a sheet the
    // completion opens next takes the activation from the window.
    QObject::connect(
        dialog, &QDialog::finished, &m_window,
        [this, dialog] {
            const QWidget *active = QApplication::activeWindow();
            if (!active || active == dialog)
                m_window.activateWindow();
        },
        Qt::SingleShotConnection);
    if (completion)
        QObject::connect(dialog, &QDialog::finished, &m_window, std::move(completion), Qt::SingleShotConnection);
    dialog->open();
}

bool VLSheetHost::runOnce(std::unique_ptr<VLSheet> sheet, std::function<void(int)> completion)
{
    QDialog *dialog = sheet ? sheet->window() : nullptr;
    if (!dialog || dialog->isVisible())
        return false;
    VLSheet *running = sheet.get();
    m_runningOnce.push_back(std::move(sheet));
    run(running, [this, running, completion = std::move(completion)](int result) {
        if (completion)
            completion(result);
        // The dialog is still reporting its end: the sheet goes once it has.
        QMetaObject::invokeMethod(
            &m_window,
            [this, running] {
                std::erase_if(m_runningOnce, [running](const auto &kept) { return kept.get() == running; });
            },
            Qt::QueuedConnection);
    });
    return true;
}
