/*
 * Asks for a file or folder with a dialog that returns at once and delivers its answer through a
 * callback. make() consults a single factory kept for the whole process, which setFactory()
 * replaces. Both kinds of request share openPanel(), then set their own file mode before opening.
 */
#include "import/VLImportFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "platform/VLLocalizedString.h"

namespace {

VLImportFileChooser::Factory &chooserFactory()
{
    // Built on first use, so no caller can reach it before its construction.
    static VLImportFileChooser::Factory factory;
    return factory;
}

QFileDialog *openPanel(QWidget *sheet, std::function<void(const QString &path)> chosen)
{
    auto *panel = new QFileDialog(sheet);
    // Nobody keeps the panel after open() returns, so it deletes itself on closing, and the
    // callback held by its connection goes with it.
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setObjectName(QStringLiteral("importOpenPanel"));
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setDirectory(QDir::homePath());
    QObject::connect(panel, &QFileDialog::fileSelected, panel, [chosen = std::move(chosen)](const QString &path) {
        if (!path.isEmpty())
            chosen(path);
    });
    return panel;
}

} // namespace

void VLImportFileChooser::setFactory(Factory factory)
{
    chooserFactory() = std::move(factory);
}

std::unique_ptr<VLImportFileChooser> VLImportFileChooser::make()
{
    // An empty std::function tests false, which leads to the open panel.
    if (const Factory &factory = chooserFactory())
        return factory();
    return std::make_unique<VLImportOpenPanel>();
}

QStringList VLImportFileChooser::nameFilters()
{
    return {VLLocalizedString(QStringLiteral("Delimited text (*.csv *.tsv *.txt *.text)")),
        VLLocalizedString(QStringLiteral("All files (*)"))};
}

void VLImportOpenPanel::chooseFile(QWidget *sheet, std::function<void(const QString &path)> chosen)
{
    QFileDialog *panel = openPanel(sheet, std::move(chosen));
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setNameFilters(nameFilters());
    panel->open();
}

void VLImportOpenPanel::chooseFolder(QWidget *sheet, std::function<void(const QString &path)> chosen)
{
    QFileDialog *panel = openPanel(sheet, std::move(chosen));
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    panel->open();
}
