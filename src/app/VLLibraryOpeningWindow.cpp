#include "app/VLLibraryOpeningWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/VLLocalizedString.h"

namespace {

// Long enough for a desktop to map a window; the open does not wait longer for a slow one.
constexpr int exposeWaitMilliseconds = 500;
// How long the open may keep the event loop waiting: well under what a person notices as a window
// that does not answer, and long enough that the loop's own cost is lost in the open's.
constexpr qint64 eventsEveryMilliseconds = 20;

} // namespace

VLLibraryOpeningWindow::VLLibraryOpeningWindow(const QString &packagePath, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_bar(new QProgressBar(this))
{
    const QString name = QFileInfo(packagePath).completeBaseName();
    setWindowTitle(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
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

bool VLLibraryOpeningWindow::showProgress(int done, int steps)
{
    if (m_bar->maximum() != steps || m_bar->value() != done) {
        m_bar->setRange(0, steps);
        m_bar->setValue(done);
        repaint();
    }
    return answer();
}

bool VLLibraryOpeningWindow::answer()
{
    if (!m_sinceEvents.isValid() || m_sinceEvents.elapsed() >= eventsEveryMilliseconds) {
        // Not what other programs ask of this one: a second open of the same library would start.
        const QPointer<VLLibraryOpeningWindow> self(this);
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        // Closed meanwhile, the window may be gone already.
        if (!self)
            return false;
        m_sinceEvents.start();
    }
    return !m_closed;
}

void VLLibraryOpeningWindow::showDone()
{
    m_bar->setValue(m_bar->maximum());
    repaint();
}

void VLLibraryOpeningWindow::closeEvent(QCloseEvent *event)
{
    m_closed = true;
    QWidget::closeEvent(event);
}
