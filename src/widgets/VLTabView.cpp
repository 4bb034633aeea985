#include "widgets/VLTabView.h"

#include <QEasingCurve>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace {

// The gentle start and end of the platform's ease-in-ease-out timing.
QEasingCurve easeInEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

VLTabView::VLTabView(QWidget *parent)
    : QStackedWidget(parent)
    , m_animation(new QVariantAnimation(this))
    , m_overlay(new QLabel(this))
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(easeInEaseOut());
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { showBlend(value.toReal()); });
    // Both the natural end and an early stop leave the new page showing.
    connect(m_animation, &QAbstractAnimation::stateChanged, this, [this](QAbstractAnimation::State state) {
        if (state == QAbstractAnimation::Stopped)
            endTransition();
    });
    m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_overlay->hide();
}

// A running dissolve stops when the widget base deletes it, after this part of the view has gone:
// it must not call back into the view then.
VLTabView::~VLTabView()
{
    disconnect(m_animation, nullptr, this, nullptr);
}

QVariantAnimation *VLTabView::animation() const
{
    return m_animation->state() == QAbstractAnimation::Stopped ? nullptr : m_animation;
}

void VLTabView::selectWidget(QWidget *page)
{
    selectIndex(indexOf(page));
}

void VLTabView::selectIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    m_animation->stop();
    m_oldPicture = pagePicture(currentWidget());
    setCurrentIndex(index);
    m_newPicture = pagePicture(currentWidget());

    m_overlay->setGeometry(contentsRect());
    m_overlay->raise();
    showBlend(0);
    m_overlay->show();
    m_animation->setDuration(m_duration);
    m_animation->start();
}

QImage VLTabView::pagePicture(QWidget *page) const
{
    QImage picture(contentsRect().size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    if (page) {
        // A view not yet shown has not laid its pages out; each page fills the view's contents.
        page->setGeometry(contentsRect());
        QPainter painter(&picture);
        page->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    }
    return picture;
}

void VLTabView::showBlend(qreal progress)
{
    // A dissolve: the new picture over the old one at the share of the time gone by.
    QImage blend = m_oldPicture;
    QPainter painter(&blend);
    painter.setOpacity(progress);
    painter.drawImage(0, 0, m_newPicture);
    painter.end();
    m_overlay->setPixmap(QPixmap::fromImage(blend));
}

void VLTabView::endTransition()
{
    m_overlay->hide();
    m_overlay->clear();
    m_oldPicture = QImage();
    m_newPicture = QImage();
    update();
}

void VLTabView::mousePressEvent(QMouseEvent *event)
{
    event->ignore();
}

void VLTabView::resizeEvent(QResizeEvent *event)
{
    QStackedWidget::resizeEvent(event);
    m_overlay->setGeometry(contentsRect());
}
