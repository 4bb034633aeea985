#include "import/VLImportButtonBar.h"

#include <QPushButton>

#include "widgets/ViewCategory.h"

VLImportButtonBar::VLImportButtonBar(const QString &leftTitle, const QString &rightTitle, QWidget *parent)
    : QWidget(parent)
    , m_leftTitle(leftTitle)
    , m_rightTitle(rightTitle)
    , m_leftButton(new QPushButton(this))
    , m_rightButton(new QPushButton(this))
{
    for (QPushButton *button : {m_leftButton, m_rightButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    placeButtons();
    setFixedHeight(sizeHint().height());
}

QSize VLImportButtonBar::sizeHint() const
{
    return QSize(m_leftButton->width() + m_rightButton->width(),
        std::max(m_leftButton->sizeHint().height(), m_rightButton->sizeHint().height()));
}

void VLImportButtonBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

void VLImportButtonBar::placeButtons()
{
    // The right button keeps its right edge at the line's; the left one stands before it.
    m_rightButton->move(width() - m_rightButton->width(), 0);
    VLCategory::passLeftString(m_leftTitle, m_rightTitle, m_leftButton, m_rightButton, minimumButtonWidth);
}
