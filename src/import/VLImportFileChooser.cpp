#include "import/VLImportFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include "platform/VLLocalizedString.h"

QStringList VLImportFileChooser::nameFilters()
{
    return {VLLocalizedString(QStringLiteral("Delimited text (*.csv *.tsv *.txt *.text)")),
        VLLocalizedString(QStringLiteral("All files (*)"))};
}

void VLImportOpenPanel::chooseFile(QWidget *sheet, std::function<void(const QString &path)> chosen)
{
    auto *panel = new QFileDialog(sheet);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setObjectName(QStringLiteral("importOpenPanel"));
    panel->setWindowModality(Qt::WindowModal);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setDirectory(QDir::homePath());
    panel->setNameFilters(nameFilters());
    QObject::connect(panel, &QFileDialog::fileSelected, panel, [chosen = std::move(chosen)](const QString &path) {
        if (!path.isEmpty())
            chosen(path);
    });
    panel->open();
}
