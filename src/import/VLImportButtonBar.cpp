/*
 * Lays out a sheet's two closing buttons from the right edge of the line and wires them to the
 * sheet's actions. The buttons are placed once on construction and again at each resize, because
 * their positions derive from the line's width.
 */
#include "import/VLImportButtonBar.h"

#include <QPushButton>

#include "platform/VLLocalizedString.h"
#include "widgets/ViewCategory.h"

VLImportButtonBar::VLImportButtonBar(const QString &leftTitle, const QString &rightTitle, QWidget *parent)
    : QWidget(parent)
    , m_leftTitle(leftTitle)
    , m_rightTitle(rightTitle)
    , m_leftButton(new QPushButton(this))
    , m_rightButton(new QPushButton(this))
{
    for (QPushButton *button : {m_leftButton, m_rightButton}) {
        // Inside a dialog a push button is an auto default one unless told otherwise, and Return
        // would then press it.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // Placing comes before the height is fixed, because sizeHint reads the buttons, which are
    // created without titles.
    placeButtons();
    setFixedHeight(sizeHint().height());
}

VLImportButtonBar *VLImportButtonBar::cancelAnd(const QString &rightTitle, const QString &rightName, QWidget *parent,
    const std::function<void()> &cancel, const std::function<void()> &confirm)
{
    auto *bar = new VLImportButtonBar(VLLocalizedString(QStringLiteral("Cancel")), rightTitle, parent);
    bar->leftButton()->setObjectName(QStringLiteral("cancelButton"));
    bar->rightButton()->setObjectName(rightName);
    // With the bar as context, the connections end when the bar is destroyed.
    connect(bar->leftButton(), &QPushButton::clicked, bar, cancel);
    connect(bar->rightButton(), &QPushButton::clicked, bar, confirm);
    return bar;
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
