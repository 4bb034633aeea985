/*
 * Puts up a window-modal save dialog and reports one path through a callback, or an empty string
 * when nothing was accepted. The accept override and the result handler pass the chosen name
 * through the same extension rule, so the folder tested is the one reported.
 */
#include "app/VLPackageSaveDialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/VLLocalizedString.h"

namespace {

// A package is a folder: the plain save dialog would open it when its name is chosen.
class PackageFileDialog : public QFileDialog
{
public:
    PackageFileDialog(QWidget *parent, const QString &extension)
        : QFileDialog(parent)
        , m_extension(extension)
    {
    }

    void accept() override
    {
        const QString chosen = selectedFiles().value(0);
        if (!chosen.isEmpty() && QFileInfo(VLPackageSaveDialog::withExtension(chosen, m_extension)).isDir()) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }

private:
    QString m_extension;
};

} // namespace

void VLPackageSaveDialog::begin(QWidget *window, const QString &extension, std::function<void(const QString &)> done)
{
    auto *dialog = new PackageFileDialog(window, extension);
    dialog->setWindowTitle(VLLocalizedString(QStringLiteral("New Library")));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The chooser asks about a name that exists, in its own words.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    // A native dialog would not go through the accept() override above.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setNameFilter(QStringLiteral("*.") + extension);
    dialog->setDefaultSuffix(extension);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // finished follows cancelling as well as accepting, so done also hears of a cancel. The
    // captures are copies because begin() has returned by then.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, extension, done](int result) {
        const QString path = result == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
        done(path.isEmpty() ? QString() : withExtension(path, extension));
    });
    dialog->open();
}

QString VLPackageSaveDialog::withExtension(const QString &path, const QString &extension)
{
    const QString suffix = QLatin1Char('.') + extension;
    // With extension "abc", "Books" becomes "Books.abc" and "Books.abc" stays as it is.
    return path.endsWith(suffix) ? path : path + suffix;
}
