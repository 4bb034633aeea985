#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QRect>
#include <optional>

class VLUserDefaults;

// The panel of the sheets and of the preferences window: a vertical grey gradient in the present look,
// a darker band of settable height behind a panel header at the top and a hairline at the bottom.
// With a parent it is a frameless sheet, modal for the parent's window; without one it is a framed
// window of its own that the user can move and close.
class VLGradientPanel : public QDialog
{
    Q_OBJECT

public:
    explicit VLGradientPanel(QWidget *parent = nullptr);
    ~VLGradientPanel() override;

    bool isSheet() const { return m_sheet; }

    qreal gradientHeaderHeight() const { return m_gradientHeaderHeight; }
    // Stores the height of the band and draws the background again at once.
    void setGradientHeaderHeight(qreal height);

    QColor borderEdgeColor() const { return m_borderEdgeColor; }
    // The colour of the bottom hairline; an invalid colour gives dark grey. Used from the next
    // drawing of the background.
    void setBorderEdgeColor(const QColor &color) { m_borderEdgeColor = color; }

    // Sets the smallest size the user can give the panel, each side at least 150.
    void setMinSize(const QSize &size);

    // The background the panel paints now.
    QImage background() const { return m_background; }

    // The background for a panel of the size with a band of the height (none at 0) and a hairline of
    // the colour, in the light or the dark look.
    static QImage styledBackground(const QSize &size, qreal headerHeight, const QColor &borderEdgeColor, bool light);

    // Places the panel where the frame of the name was kept; only the preferences window's frame is
    // kept. Answers whether a kept frame was used: otherwise the panel keeps its default placement.
    bool setFrameUsingName(const QString &name);

    // From now on the panel keeps its frame under the name whenever it moves, resizes or closes.
    void setFrameAutosaveName(const QString &name);
    QString frameAutosaveName() const { return m_frameAutosaveName; }

    // The frame to restore from a kept text, or nothing when the text is not eight numbers, its size
    // is not positive or it lies off every screen. The height is always 364, the top edge stays.
    static std::optional<QRect> restoredPreferencesFrame(const QString &text);

    // The kept text of a frame on the screen area: the frame, then the area, as whole numbers.
    static QString frameDescriptor(const QRect &frame, const QRect &screenArea);

    static constexpr int preferencesHeight = 364;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void rebuildBackground();
    void saveFrame();

    bool m_sheet = false;
    qreal m_gradientHeaderHeight = 0;
    QColor m_borderEdgeColor;
    QString m_frameAutosaveName;
    QImage m_background;
};
