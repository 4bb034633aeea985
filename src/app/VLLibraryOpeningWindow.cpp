#include "app/VLLibraryOpeningWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/VLLocalizedString.h"

namespace {

// Long enough for a desktop to map a window; the open does not wait longer for a slow one.
constexpr int exposeWaitMilliseconds = 500;

} // namespace

VLLibraryOpeningWindow::VLLibraryOpeningWindow(const QString &packagePath, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_bar(new QProgressBar(this))
{
    const QString name = QFileInfo(packagePath).completeBaseName();
    setWindowTitle(name);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto *label = new QLabel(VLLocalizedString(QStringLiteral("Opening “%1”…")).arg(name), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    layout->addWidget(m_bar);
    layout->addStretch(1);
    layout->setContentsMargins(120, 40, 120, 40);
    // The size the library's window opens at when it has none of its own stored.
    resize(960, 640);
}

void VLLibraryOpeningWindow::showNow()
{
    show();
    QElapsedTimer waited;
    waited.start();
    // The user's input waits until the library is open.
    while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < exposeWaitMilliseconds)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers, 20);
    repaint();
}

void VLLibraryOpeningWindow::showProgress(int done, int steps)
{
    m_bar->setRange(0, steps);
    m_bar->setValue(done);
    repaint();
}

void VLLibraryOpeningWindow::showDone()
{
    m_bar->setValue(m_bar->maximum());
    repaint();
}
