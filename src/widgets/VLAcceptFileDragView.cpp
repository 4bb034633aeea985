/*
 * Takes a drag of one library file and offers its path to the window. Entering and dropping both
 * go through acceptedPath(), so a drop tests the file afresh, and the window's answer then decides
 * whether the drop is accepted.
 */
#include "widgets/VLAcceptFileDragView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "widgets/VLAcceptFileDragViewDelegate.h"

namespace {

const QString libraryExtension = QStringLiteral("vell");

// The path the drag offers: its one file, or the file a "file://" text names.
std::optional<QString> candidatePath(const QMimeData &data)
{
    // URLs take precedence: a drag of two files is refused even when its text names a single one.
    if (data.hasUrls()) {
        const QList<QUrl> urls = data.urls();
        if (urls.size() != 1 || !urls.first().isLocalFile())
            return std::nullopt;
        return urls.first().toLocalFile();
    }
    if (data.hasText()) {
        const QUrl url(data.text().trimmed(), QUrl::StrictMode);
        if (url.isValid() && url.isLocalFile())
            return url.toLocalFile();
    }
    return std::nullopt;
}

} // namespace

VLAcceptFileDragView::VLAcceptFileDragView(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
}

std::optional<QString> VLAcceptFileDragView::acceptedPath(const QMimeData *data)
{
    if (!data)
        return std::nullopt;
    const std::optional<QString> path = candidatePath(*data);
    if (!path || path->isEmpty())
        return std::nullopt;
    const QFileInfo file(*path);
    // The comparison minds case and looks at the last extension only: "a.b.vell" passes, "a.VELL"
    // does not.
    if (!file.exists() || file.isDir() || file.suffix() != libraryExtension)
        return std::nullopt;
    return path;
}

void VLAcceptFileDragView::dragEnterEvent(QDragEnterEvent *event)
{
    if (!acceptedPath(event->mimeData())) {
        event->ignore();
        return;
    }
    // A copy tells the drag's source to keep its file; after a move it might delete it.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void VLAcceptFileDragView::dropEvent(QDropEvent *event)
{
    const std::optional<QString> path = acceptedPath(event->mimeData());
    // The window need not implement the delegate; the cast then gives null and the drop is
    // ignored.
    auto *owner = dynamic_cast<VLAcceptFileDragViewDelegate *>(window());
    if (!path || !owner || !owner->handleDraggedInFile(*path)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
