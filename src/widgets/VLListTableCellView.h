#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QSequentialAnimationGroup;
class QVariantAnimation;
class VLListCellDocument;
class VLListProgressView;
class VLListTextField;
struct VLNotification;

// A list's row in the library window's sidebar: its icon, its name (renamed in place), its number
// of items and its share of the library as a bar over a faint separator. The icon fades out and
// back in whenever the list's items change.
class VLListTableCellView : public QWidget
{
    Q_OBJECT

public:
    explicit VLListTableCellView(QWidget *parent = nullptr);
    ~VLListTableCellView() override;

    // Fills the row for a list (by its oid). A row used before for another list stops watching it.
    void injectDocument(VLListCellDocument *document, const QString &listIdentifier, const QImage &image,
        const QString &title, double percent, quint64 count, int index);

    // A list's items changed: the icon flashes when it is this row's list and no flash is running.
    void pingIcon(const VLNotification &notification);

    QLabel *iconImageView() const { return m_iconImageView; }
    VLListTextField *nameTextField() const { return m_nameTextField; }
    QLabel *countTextField() const { return m_countTextField; }
    VLListProgressView *progressView() const { return m_progressView; }
    QWidget *separatorView() const { return m_separatorView; }
    QString listIdentifier() const { return m_listIdentifier; }
    VLListCellDocument *document() const { return m_document; }
    bool isAnimating() const { return m_isAnimating; }

    // The icon's opacity as the flash leaves it, 1 at rest.
    qreal iconOpacity() const;

    // The flash: the fade out and the fade back in, each for the duration (700 ms unless set).
    QSequentialAnimationGroup *flashAnimation() const { return m_flash; }
    void setFlashDuration(int milliseconds);

    // The number of items as the row writes it: grouped digits, "0" for none.
    static QString countText(quint64 count);

private:
    QLabel *m_iconImageView;
    VLListTextField *m_nameTextField;
    QLabel *m_countTextField;
    VLListProgressView *m_progressView;
    QWidget *m_separatorView;
    QGraphicsOpacityEffect *m_iconOpacity;
    QSequentialAnimationGroup *m_flash;
    QVariantAnimation *m_fadeOut;
    QVariantAnimation *m_fadeIn;
    QString m_listIdentifier;
    VLListCellDocument *m_document = nullptr;
    bool m_isAnimating = false;
};
