#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QUrl>

#include "widgets/VLImageViewBase.h"

class QDrag;
class QMimeData;
class VLDraggableImageViewItemController;

// The cover well of the item editor and the detail view. It takes a cover from a picture file
// dropped on it (keeping the file's bytes and their image type, so the owner can store the file as
// it came), from picture data dropped on it, or from a paste; the user drags the cover out as a
// picture. Empty, it draws a dashed placeholder; on request it draws the cover with a fading mirror
// of its lower edge below it. A press on it does nothing.
class VLDraggableImageView : public VLImageViewBase
{
    Q_OBJECT

public:
    // Dropped files above this size are refused.
    static constexpr qint64 defaultMaximumFileSize = 50 * 1024 * 1024;

    explicit VLDraggableImageView(QWidget *parent = nullptr);

    // The cover changed since the owner last cleared the well.
    bool hasChanged() const { return m_hasChanged; }
    // The cover came from the user (a drop or a paste), not from an online look-up.
    bool hasUserImage() const { return m_hasUserImage; }
    // Set on every accepted drop or paste; the owner may reset it.
    bool hasAcceptedDragOrPaste() const { return m_hasAcceptedDragOrPaste; }
    bool showReflection() const { return m_showReflection; }
    bool useEmptyGradient() const { return m_useEmptyGradient; }
    // The empty placeholder's gradient ends in white rather than light grey.
    bool useDarkGradient() const { return m_useDarkGradient; }
    bool allowsCutCopyPaste() const { return m_allowsCutCopyPaste; }
    // The bytes of the dropped file, as read from disk; empty for any other cover.
    QByteArray rawImageData() const { return m_rawImageData; }
    // "JPEG", "GIF", "TIFF", "PNG", "BMP" or "PDF" by the dropped file's extension; empty otherwise.
    QString imageType() const { return m_imageType; }
    QUrl imageURL() const { return m_imageURL; }
    // The owning editor; not owned, and it must outlive the well or be unset first.
    VLDraggableImageViewItemController *itemController() const { return m_itemController; }

    void setHasChanged(bool value) { m_hasChanged = value; }
    void setHasUserImage(bool value) { m_hasUserImage = value; }
    void setHasAcceptedDragOrPaste(bool value) { m_hasAcceptedDragOrPaste = value; }
    void setShowReflection(bool value);
    void setUseEmptyGradient(bool value);
    void setUseDarkGradient(bool value);
    void setAllowsCutCopyPaste(bool value) { m_allowsCutCopyPaste = value; }
    void setRawImageData(const QByteArray &data) { m_rawImageData = data; }
    void setImageType(const QString &type) { m_imageType = type; }
    void setImageURL(const QUrl &url) { m_imageURL = url; }
    void setItemController(VLDraggableImageViewItemController *controller) { m_itemController = controller; }

    // Forgets where the cover came from: not changed, not the user's, no file, bytes or type. The
    // cover shown stays.
    void clear();

    // Takes the picture on the clipboard as the user's cover; without a picture there, or while
    // the well does not allow cut, copy and paste, nothing changes.
    void paste();

    // A drag of the shown cover, not yet started: the picture as image data, dragged as a copy of
    // it at half opacity held by its centre. Nothing when the well is empty.
    QDrag *newDrag();

    // The largest dropped file taken, in bytes.
    static qint64 maximumFileSize();
    static void setMaximumFileSize(qint64 bytes);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool canTake(const QMimeData *data) const;
    bool takeFile(const QUrl &url);
    void takeUserImage(const QImage &image);
    void drawPlaceholder(QPainter &painter);
    void drawWithReflection(QPainter &painter);

    bool m_hasChanged = false;
    bool m_hasUserImage = false;
    bool m_hasAcceptedDragOrPaste = false;
    bool m_showReflection = false;
    bool m_useEmptyGradient = false;
    bool m_useDarkGradient = false;
    bool m_allowsCutCopyPaste = true;
    QByteArray m_rawImageData;
    QString m_imageType;
    QUrl m_imageURL;
    VLDraggableImageViewItemController *m_itemController = nullptr;
    QPoint m_pressPosition;
};
