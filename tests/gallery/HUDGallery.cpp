/*
 * Builds sample widgets for the gallery, each frozen in one state, and lists them as entries. The
 * entries hold functions instead of widgets, so a widget comes into being only when its make
 * function is called, and each call returns a new one without a parent. States that a person would
 * cause with the mouse are set directly on the controls. Where a background is drawn without its
 * window, the image is wrapped in a label so that it fits the same list.
 */
#include "HUDGallery.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <memory>

#include "widgets/VLAcceptFileDragView.h"
#include "widgets/VLButtonMatrix.h"
#include "widgets/VLGradientPanel.h"
#include "widgets/VLGradientWindow.h"
#include "widgets/VLHUDButton.h"
#include "widgets/VLHUDCheckboxButton.h"
#include "widgets/VLHUDMatrixButtonCell.h"
#include "widgets/VLHUDRoundButton.h"
#include "widgets/VLHUDSlider.h"
#include "widgets/VLHUDToolTipWindow.h"
#include "widgets/VLHUDToolTipWindowController.h"
#include "widgets/VLHUDWindow.h"
#include "widgets/VLInfoHeaderView.h"
#include "widgets/VLPanelHeaderView.h"

namespace {

// Serves as the size of the tool-tip entry and of the images drawn directly, so all four states
// can be compared.
const QSize bubbleSize(220, 90);
// Shared by the controller and the directly drawn image, so both show a pointer of the same
// height; it also sets how far the text is moved in.
constexpr qreal pointerSize = 24;

// A made-up watermark: a bold ring with a bar, as a record player's tone arm.
QImage watermark()
{
    // The pixels of a new image are undefined, so it is cleared to transparent before drawing. The
    // ring's pen is 8 wide, so it reaches from 4 to 60 within the 64 pixels.
    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 8));
    painter.drawEllipse(QRectF(8, 8, 48, 48));
    painter.drawLine(QPointF(32, 32), QPointF(60, 4));
    return icon;
}

// Supplies the two values that set the second tool-tip state apart: the height of the pointer and
// the watermark. With no controller set, the window gets neither from here.
class Placer : public VLHUDToolTipWindowController
{
public:
    std::optional<qreal> baseWindowHeight() override { return pointerSize; }
    std::optional<QImage> iconImage() override { return watermark(); }
};

QWidget *bubble(bool withController)
{
    // Static because the window is given its address and lives on after this function returns.
    static Placer placer;
    auto *window = new VLHUDToolTipWindow;
    if (withController)
        window->setController(&placer);
    auto *text = new QLabel(QStringLiteral("Kind of Blue\nMiles Davis, 1959"), window);
    text->setStyleSheet(QStringLiteral("color: white"));
    // There is no layout, so the label has to be given the size of its text by hand.
    text->adjustSize();
    // The text starts at 24 + 8 = 32, clear of the pointer. The offset is the same without a
    // controller, so the two pictures differ only in the background.
    text->move(int(pointerSize) + 8, 14);
    return window;
}

// The drawn picture over a grey backdrop, as a compositor would show the translucent window.
QWidget *onGrey(const QImage &image)
{
    // Starts as opaque grey, so the translucent parts of the picture drawn over it show how much
    // they let through.
    QImage shown(image.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(QColor(150, 150, 150));
    // The painter is a temporary that ends with this statement, so the image is finished before it
    // is turned into a pixmap.
    QPainter(&shown).drawImage(0, 0, image);
    auto *label = new QLabel;
    label->setPixmap(QPixmap::fromImage(shown));
    return label;
}

// Names the one control shown held down; the others stay at rest, so each picture differs from the
// resting one in a single place.
enum class Press { None, Button, Check, Round };

// Places all controls at fixed coordinates that suit the entry's size of 190 x 134: the slider,
// for example, ends at 100 + 24 = 124, ten pixels above the lower edge. A change to that size or
// to a control has to keep the two in step.
QWidget *hudPanel(Press press)
{
    auto *panel = new VLHUDWindow;
    auto *button = new VLHUDButton(QStringLiteral("Play the whole album"), panel);
    button->setGeometry(10, 10, 130, 24);
    // Sets only the pressed look; nothing is clicked, so the picture needs no pointer.
    button->setDown(press == Press::Button);
    auto *check = new VLHUDCheckboxButton(QStringLiteral("Repeat"), panel);
    check->setGeometry(10, 44, 80, 18);
    // This box is ticked in every state, while the pressed look is shown on the unticked one
    // beside it.
    check->setChecked(true);
    auto *pressedCheck = new VLHUDCheckboxButton(QStringLiteral("Shuffle"), panel);
    pressedCheck->setGeometry(95, 44, 80, 18);
    pressedCheck->setDown(press == Press::Check);
    auto *matrix = new VLButtonMatrix(panel);
    matrix->renewRows(1, 3);
    // Three cells of 56 make 168, the width the matrix is given below.
    matrix->setCellSize(QSize(56, 22));
    const QStringList titles = {QStringLiteral("Side A"), QStringLiteral("Side B"), QStringLiteral("Both")};
    for (int column = 0; column < 3; ++column) {
        auto cell = std::make_unique<VLHUDMatrixButtonCell>();
        cell->setTitle(titles.at(column));
        cell->setOn(column == 0);
        // The matrix takes over the cell, so the local pointer is empty afterwards.
        matrix->putCell(0, column, std::move(cell));
    }
    matrix->setGeometry(10, 70, 168, 22);
    auto *slider = new VLHUDSlider(panel);
    slider->setRange(0, 100);
    slider->setValue(35);
    slider->setGeometry(10, 100, 168, 24);
    auto *round = new VLHUDRoundButton(panel);
    round->setText(QStringLiteral("\u25B6"));
    round->setGeometry(150, 8, 30, 30);
    round->setDown(press == Press::Round);
    return panel;
}

// Shows a panel with or without its header band. A height of 0 leaves the header view out and
// starts the content at 10; a height of 72 starts it at 82, with the text 26 lower at 108.
QWidget *sheet(qreal headerHeight)
{
    auto *panel = new VLGradientPanel;
    panel->setGradientHeaderHeight(headerHeight);
    int top = 10;
    if (headerHeight > 0) {
        auto *header = new VLPanelHeaderView(panel);
        QImage icon(40, 40, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(200, 120, 40));
        painter.setPen(QPen(Qt::white, 2));
        painter.drawRoundedRect(QRectF(2, 2, 36, 36), 6, 6);
        // The painter would otherwise stay active on the icon until the end of the block, while
        // the header is already being given the image.
        painter.end();
        header->setIcon(icon);
        header->setTitle(QStringLiteral("Backfill"));
        header->setDescriptor(QStringLiteral("Fills empty fields of the selected items from the catalogues."));
        // As wide as the entry, 260, so the header spans the whole band.
        header->setGeometry(0, 0, 260, int(headerHeight));
        top = int(headerHeight) + 10;
    }
    auto *group = new VLInfoHeaderView(panel);
    group->setTitle(QStringLiteral("Fields"));
    group->setGeometry(20, top, 220, 18);
    auto *text = new QLabel(QStringLiteral("Title, genre, publisher"), panel);
    text->adjustSize();
    text->move(24, top + 26);
    return panel;
}

QWidget *gradientWindow()
{
    auto *window = new VLGradientWindow;
    auto *text = new QLabel(QStringLiteral("Content over the bottom bar"), window);
    text->adjustSize();
    text->move(12, 12);
    return window;
}

// The view leaves 20 pixels of panel on every side of the 260 x 120 entry. Its hint is a child
// covering it completely, so the text shows where files can be dropped.
QWidget *dropView()
{
    auto *panel = new VLGradientPanel;
    auto *view = new VLAcceptFileDragView(panel);
    view->setGeometry(20, 20, 220, 80);
    auto *hint = new QLabel(QStringLiteral("Drop a first-version library file (.vell) here"), view);
    hint->setWordWrap(true);
    hint->setGeometry(0, 0, 220, 80);
    hint->setAlignment(Qt::AlignCenter);
    return panel;
}

} // namespace

// The values follow the field order of GalleryEntry, with zoom last; the two entries that leave it
// out keep the default of 1 and get no enlarged copies. The hovered flag is left out everywhere,
// so these states are shown without hovering.
QList<GalleryEntry> hudAndPanelEntries()
{
    return {
        {QStringLiteral("hud-panel"),
            QStringLiteral("VLHUDWindow with VLHUDButton, VLHUDCheckboxButton, VLHUDMatrixButtonCell, VLHUDSlider "
                           "and VLHUDRoundButton"),
            QSize(190, 134),
            {
                {QStringLiteral("resting"), [] { return hudPanel(Press::None); }},
                {QStringLiteral("button pressed"), [] { return hudPanel(Press::Button); }},
                {QStringLiteral("check box pressed"), [] { return hudPanel(Press::Check); }},
                {QStringLiteral("round button pressed"), [] { return hudPanel(Press::Round); }},
                {QStringLiteral("drawn background on grey"),
                    [] { return onGrey(VLHUDWindow::sizedHUDBackground(QSize(190, 134))); }},
            },
            2},
        {QStringLiteral("hud-tooltip"), QStringLiteral("VLHUDToolTipWindow"), bubbleSize,
            {
                {QStringLiteral("no controller (no pointer)"), [] { return bubble(false); }},
                {QStringLiteral("pointer 24 and watermark"), [] { return bubble(true); }},
                {QStringLiteral("its image on grey, no pointer"),
                    [] { return onGrey(VLHUDToolTipWindow::sizedHUDBackground(bubbleSize, 0, QImage())); }},
                {QStringLiteral("its image on grey, pointer 24"),
                    [] {
                        // Uses the same size, pointer and watermark as the state with a
                        // controller, so the drawn image can be compared with the window itself.
                        return onGrey(VLHUDToolTipWindow::sizedHUDBackground(bubbleSize, pointerSize, watermark()));
                    }},
            },
            2},
        {QStringLiteral("gradient-panel"),
            QStringLiteral("VLGradientPanel with VLPanelHeaderView and VLInfoHeaderView; VLGradientWindow"),
            QSize(260, 150),
            {
                {QStringLiteral("sheet, band 72 and panel header"), [] { return sheet(72); }},
                {QStringLiteral("no band"), [] { return sheet(0); }},
                {QStringLiteral("gradient window (bottom bar)"), [] { return gradientWindow(); }},
            }},
        {QStringLiteral("file-drop-view"),
            QStringLiteral("VLAcceptFileDragView (draws nothing itself; here with a hint label in a panel)"),
            QSize(260, 120),
            {
                {QStringLiteral("in a gradient panel"), [] { return dropView(); }},
            }},
    };
}
