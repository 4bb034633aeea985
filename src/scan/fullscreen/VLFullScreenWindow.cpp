/*
 * Builds the widgets of the full-screen window once and places the main ones by hand, without a
 * layout for the window itself. The constructor names and styles them and fills the stack of
 * panes. layOut works out the positions from the window's size and the pane width, and runs again
 * after a resize and after setTabViewWidth. Content comes from outside through the getters, and
 * Escape goes out as a signal.
 */
#include "scan/fullscreen/VLFullScreenWindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/VLFont.h"
#include "scan/fullscreen/VLFullScreenDetailView.h"
#include "scan/fullscreen/VLFullScreenFetchGridView.h"
#include "scan/fullscreen/VLFullScreenHistoryView.h"

namespace {

constexpr int margin = 24;
constexpr int gap = 16;
constexpr int topRowHeight = 64;
constexpr int bluetoothPictureSize = 256;
constexpr int codeFontSize = 28;
constexpr int statusFontSize = 20;
// The shares of the height under the top row: the pane and the grid, then the detail view; the
// strip takes the rest.
constexpr double upperShare = 0.55;
constexpr double detailShare = 0.25;

} // namespace

// Members are initialised in the order the class declares them, so m_codePane has to be declared
// before the label and the field that take it as parent. The widgets made without a parent get one
// when they join the stack or a layout.
VLFullScreenWindow::VLFullScreenWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_tabView(new QStackedWidget(this))
    , m_videoMirrorView(new QWidget)
    , m_bluetoothImageView(new QLabel)
    , m_codePane(new QWidget)
    , m_codeLabel(new QLabel(m_codePane))
    , m_codeTextField(new QLineEdit(m_codePane))
    , m_fetchGridView(new VLFullScreenFetchGridView(this))
    , m_detailView(new VLFullScreenDetailView(this))
    , m_historyView(new VLFullScreenHistoryView(this))
    , m_statusField(new QLabel(this))
    , m_closeFullScreenButton(new QToolButton(this))
{
    setObjectName(QStringLiteral("VLFullScreenWindow"));
    // Closing must not delete the window, because its controller owns it through a unique_ptr.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Lets the window itself hold the keyboard, so that Escape arrives while the code field is not
    // in use.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette black = palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
        black.setColor(role, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        black.setColor(role, Qt::white);
    setPalette(black);

    m_tabView->setObjectName(QStringLiteral("tabView"));
    m_videoMirrorView->setObjectName(QStringLiteral("videoMirrorView"));
    m_bluetoothImageView->setObjectName(QStringLiteral("bluetoothImageView"));
    m_codeLabel->setObjectName(QStringLiteral("codeLabel"));
    m_codeTextField->setObjectName(QStringLiteral("codeTextField"));
    m_fetchGridView->setObjectName(QStringLiteral("fetchGridView"));
    m_detailView->setObjectName(QStringLiteral("detailView"));
    m_historyView->setObjectName(QStringLiteral("historyView"));
    m_statusField->setObjectName(QStringLiteral("statusField"));
    m_closeFullScreenButton->setObjectName(QStringLiteral("closeFullScreenButton"));

    // The order in which the panes join the stack has to match the Pane enum, whose values serve
    // as indexes: video 0, Bluetooth 1, code 2.
    m_tabView->addWidget(m_videoMirrorView);
    m_bluetoothImageView->setAlignment(Qt::AlignCenter);
    // An explicit minimum of 64 (256 / 4) replaces the label's own minimum, which would follow its
    // picture.
    m_bluetoothImageView->setMinimumSize(bluetoothPictureSize / 4, bluetoothPictureSize / 4);
    m_tabView->addWidget(m_bluetoothImageView);
    m_codeLabel->setFont(VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), codeFontSize));
    m_codeTextField->setFont(VLFont::systemFontOfSize(codeFontSize));
    m_codeTextField->setAttribute(Qt::WA_MacShowFocusRect, false);
    // A field of the window's black would vanish into it once it loses the keyboard.
    m_codeTextField->setStyleSheet(QStringLiteral("QLineEdit { background: #1c1c1c; color: white; border: 1px solid "
                                                  "#6a6a6a; border-radius: 6px; padding: 4px 8px; }"
                                                  "QLineEdit:focus { border-color: #a8a8a8; }"));
    auto *codeLayout = new QHBoxLayout(m_codePane);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    codeLayout->addWidget(m_codeLabel);
    codeLayout->addWidget(m_codeTextField, 1);
    // The equal stretches above and below centre the code row in the height of the pane.
    auto *codeColumn = new QWidget;
    auto *columnLayout = new QVBoxLayout(codeColumn);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addStretch(1);
    columnLayout->addWidget(m_codePane);
    columnLayout->addStretch(1);
    m_tabView->addWidget(codeColumn);

    m_statusField->setFont(VLFont::systemFontOfSize(statusFontSize));
    m_statusField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_closeFullScreenButton->setAutoRaise(true);
    // A click on the button must not take the keyboard from the code field.
    m_closeFullScreenButton->setFocusPolicy(Qt::NoFocus);
    m_closeFullScreenButton->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
}

void VLFullScreenWindow::setTabViewWidth(int width)
{
    // A new pane width brings no resize event of its own, so the widgets are placed again here.
    m_tabViewWidth = width;
    layOut();
}

void VLFullScreenWindow::layOut()
{
    const int fullWidth = width();
    // The icon's width plus 8, but no more than the top row's height: an icon 40 wide gives 48,
    // one 80 wide gives 64.
    const int closeSide = std::min(topRowHeight, std::max(m_closeFullScreenButton->iconSize().width(), 1) + 8);
    m_closeFullScreenButton->setGeometry(fullWidth - margin - closeSide, margin, closeSide, closeSide);
    // The three margins are the left edge, the space before the button and the right edge: 1920
    // wide with a button of 48 leaves 1920 - 72 - 48 = 1800.
    m_statusField->setGeometry(margin, margin, std::max(0, fullWidth - 3 * margin - closeSide), topRowHeight);

    const int top = margin + topRowHeight + gap;
    // In a window 1050 high the top is 24 + 64 + 16 = 104, which leaves 1050 - 104 - 24 - 32 =
    // 890. Pane and grid get 489, the detail view 222 and the strip 179, including the pixels lost
    // by cutting the shares to whole numbers.
    const int available = std::max(0, height() - top - margin - 2 * gap);
    const int upperHeight = int(available * upperShare);
    const int detailHeight = int(available * detailShare);
    const int historyHeight = available - upperHeight - detailHeight;
    m_tabView->setGeometry(margin, top, m_tabViewWidth, upperHeight);
    const int gridLeft = margin + m_tabViewWidth + gap;
    // The grid gets the width the pane leaves over, and 0 instead of a negative width when nothing
    // is left.
    m_fetchGridView->setGeometry(gridLeft, top, std::max(0, fullWidth - gridLeft - margin), upperHeight);
    const int contentWidth = std::max(0, fullWidth - 2 * margin);
    m_detailView->setGeometry(margin, top + upperHeight + gap, contentWidth, detailHeight);
    m_historyView->setGeometry(margin, top + upperHeight + gap + detailHeight + gap, contentWidth, historyHeight);
}

void VLFullScreenWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape ends here and is not handed to the base class. One that the code field ignores
    // arrives here too, as Qt passes ignored keys on to the parent.
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT escapePressed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void VLFullScreenWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}
