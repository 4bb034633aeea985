#pragma once

#include <QImage>
#include <QStackedWidget>

class QLabel;
class QVariantAnimation;

// Pages of which one shows at a time; choosing another page dissolves from the old one to the new
// one. Presses on the view itself go on to the widgets around it.
class VLTabView : public QStackedWidget
{
    Q_OBJECT

public:
    explicit VLTabView(QWidget *parent = nullptr);
    ~VLTabView() override;

    // The running dissolve; nullptr between changes. Its value runs from 0 (the old page) to 1.
    QVariantAnimation *animation() const;
    // How long a dissolve takes, 1000 ms unless set; later changes take the new length.
    int transitionDuration() const { return m_duration; }
    void setTransitionDuration(int milliseconds) { m_duration = milliseconds; }

    // Shows the page with a dissolve from the present one. A dissolve that still runs ends first.
    void selectIndex(int index);
    void selectWidget(QWidget *page);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A picture of the page over the pages' area, transparent where the page draws nothing.
    QImage pagePicture(QWidget *page) const;
    void showBlend(qreal progress);
    void endTransition();

    QVariantAnimation *m_animation;
    QLabel *m_overlay;
    QImage m_oldPicture;
    QImage m_newPicture;
    int m_duration = 1000;
};
