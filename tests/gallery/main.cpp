// The widget gallery: every widget of the library in both looks and in the states its drawing knows,
// saved as pictures for a person to look at. It compares nothing. For each widget it writes
// <name>.png (a row per look, a column per state); under an X server it also shows all of them in a
// window and saves a capture of the whole screen per look, so that windows of their own (menus, tool
// windows) are seen as well.
//
//   vellumo_gallery <folder>
//
// Any failure to draw, show or write is reported and ends the program with status 1.

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "BrowserGallery.h"
#include "ControlEntries.h"
#include "ForcedLook.h"
#include "GalleryEntry.h"
#include "GalleryProgram.h"
#include "GallerySheet.h"
#include "HUDGallery.h"
#include "ImageViewGallery.h"
#include "ItemTableGallery.h"
#include "TabViewGallery.h"
#include "TableGallery.h"
#include "widgets/VLDateFormatSelectTextField.h"
#include "widgets/VLDateFormatSelectTextFieldDelegate.h"
#include "widgets/VLDatePickerPopUpButton.h"

namespace {

using VLTest::ForcedLook;

constexpr int windowTimeoutMilliseconds = 5000;
constexpr ForcedLook::Look looks[] = {ForcedLook::Light, ForcedLook::Dark};

// An owner that does not allow the precision to change, as the item editor while it is disabled.
class RefusingOwner : public VLDateFormatSelectTextFieldDelegate
{
public:
    std::optional<bool> canEditDateFormatTextField(VLDateFormatSelectTextField *) override { return false; }
};

QWidget *dateFormatField(qint64 dateBit, bool refused)
{
    static RefusingOwner refusingOwner;
    auto *field = new VLDateFormatSelectTextField;
    field->handleDateBit(dateBit);
    if (refused)
        field->setDelegate(&refusingOwner);
    return field;
}

QWidget *datePickerButton(bool enabled)
{
    auto *button = new VLDatePickerPopUpButton;
    button->setEnabled(enabled);
    return button;
}

QList<GalleryEntry> galleryEntries()
{
    return {
        {QStringLiteral("date-format-field"), QStringLiteral("VLDateFormatSelectTextField"), QSize(160, 16),
            {
                {QStringLiteral("full date"), [] { return dateFormatField(0, false); }},
                {QStringLiteral("year and month"), [] { return dateFormatField(1, false); }},
                {QStringLiteral("year"), [] { return dateFormatField(2, false); }},
                {QStringLiteral("hovered"), [] { return dateFormatField(0, false); }, true},
                {QStringLiteral("dimmed (owner refuses)"), [] { return dateFormatField(0, true); }},
            },
            2},
        {QStringLiteral("date-picker-arrow"), QStringLiteral("VLDatePickerPopUpButton with its cell, 20 x 12"),
            QSize(20, 12),
            {
                {QStringLiteral("enabled"), [] { return datePickerButton(true); }},
                {QStringLiteral("disabled"), [] { return datePickerButton(false); }},
            },
            8},
    };
}

using GalleryProgram::fail;
using GalleryProgram::save;

void sendEnterEvent(QWidget *widget)
{
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    QEnterEvent event(inside, inside, widget->mapToGlobal(inside));
    QCoreApplication::sendEvent(widget, &event);
}

QStringList stateTitles(const GalleryEntry &entry)
{
    QStringList titles;
    for (const GalleryState &state : entry.states)
        titles.append(state.title);
    return titles;
}

void saveWidgetPictures(const QList<GalleryEntry> &entries, const QDir &folder)
{
    for (const GalleryEntry &entry : entries) {
        const QString fileName = entry.name + QStringLiteral(".png");
        GalleryProgram::making(fileName);
        GallerySheet sheet(entry.title, stateTitles(entry), entry.zoom);
        for (ForcedLook::Look look : looks) {
            const ForcedLook forced(look);
            QList<QImage> pictures;
            for (const GalleryState &state : entry.states) {
                const std::unique_ptr<QWidget> widget(state.make());
                widget->resize(entry.size);
                if (state.hovered)
                    sendEnterEvent(widget.get());
                pictures.append(widget->grab().toImage());
            }
            sheet.addLook(QStringLiteral("%1 look").arg(QLatin1String(ForcedLook::name(look))), pictures);
        }
        save(sheet.image(), folder, fileName);
    }
}

// A window with a row per widget and one live instance per state; the instances of hovered states
// are collected in hoverTargets.
std::unique_ptr<QWidget> galleryWindow(const QList<GalleryEntry> &entries, QList<QWidget *> &hoverTargets)
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Vellumo widget gallery"));
    auto *grid = new QGridLayout(window.get());
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    int row = 0;
    for (const GalleryEntry &entry : entries) {
        grid->addWidget(new QLabel(entry.title), row, 0, 1, -1);
        for (qsizetype column = 0; column < entry.states.size(); ++column) {
            const GalleryState &state = entry.states.at(column);
            grid->addWidget(new QLabel(state.title), row + 1, int(column));
            QWidget *widget = state.make();
            widget->setFixedSize(entry.size);
            grid->addWidget(widget, row + 2, int(column), Qt::AlignLeft);
            if (state.hovered)
                hoverTargets.append(widget);
        }
        row += 3;
    }
    return window;
}

void saveScreenCaptures(const QList<GalleryEntry> &entries, const QDir &folder)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        fail(QStringLiteral("the screen capture needs an X server (QT_QPA_PLATFORM=xcb), not \"%1\"")
                 .arg(QGuiApplication::platformName()));
    for (ForcedLook::Look look : looks) {
        const QString fileName = QStringLiteral("screen-%1.png").arg(QLatin1String(ForcedLook::name(look)));
        GalleryProgram::making(fileName);
        const ForcedLook forced(look);
        QList<QWidget *> hoverTargets;
        const std::unique_ptr<QWidget> window = galleryWindow(entries, hoverTargets);
        QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            fail(QStringLiteral("there is no screen"));
        QCursor::setPos(screen, screen->geometry().bottomRight());
        window->move(40, 40);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get(), windowTimeoutMilliseconds))
            fail(QStringLiteral("the gallery window was not shown"));
        // Past the screen's edge the pointer cannot hover its widgets and the capture cuts it.
        if (!screen->geometry().contains(window->frameGeometry()))
            fail(QStringLiteral("the gallery window (%1x%2 at %3,%4) does not fit on the screen of %5x%6")
                     .arg(window->frameGeometry().width())
                     .arg(window->frameGeometry().height())
                     .arg(window->frameGeometry().x())
                     .arg(window->frameGeometry().y())
                     .arg(screen->geometry().width())
                     .arg(screen->geometry().height()));
        // The real pointer hovers the first such state; one pointer cannot hover more, so any others
        // are told of it by an entry event as in the pictures of the widgets.
        for (qsizetype index = 0; index < hoverTargets.size(); ++index) {
            QWidget *target = hoverTargets.at(index);
            if (index > 0) {
                sendEnterEvent(target);
                continue;
            }
            QCursor::setPos(screen, target->mapToGlobal(target->rect().center()));
            if (!QTest::qWaitFor([target] { return target->underMouse(); }, windowTimeoutMilliseconds))
                fail(QStringLiteral("the pointer did not reach the hovered widget"));
        }
        window->repaint();
        QCoreApplication::processEvents();
        save(screen->grabWindow(0).toImage(), folder, fileName);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    GalleryProgram::setName("vellumo_gallery");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());

    // One line a widget family, so that each adds its pictures without touching the others'.
    QList<GalleryEntry> entries = galleryEntries();
    entries += browserGalleryEntries();
    entries += controlEntries();
    entries += fetchGridAndImageViewEntries();
    entries += hudAndPanelEntries();
    entries += itemTableGalleryEntries();
    entries += tabViewGalleryEntries();
    entries += tableGalleryEntries();
    saveWidgetPictures(entries, folder);
    saveScreenCaptures(entries, folder);
    return 0;
}
