/*
 * Lists the gallery's pictures of buttons and other small controls, each entry with a name, a
 * caption, a size and its states. A state pairs a title with a function that builds a new,
 * parentless widget, which then belongs to the caller. Two helpers make these lists: one hands the
 * factory a look from a fixed set of four, the other hands it the state's own title. Nothing is
 * built while the list is put together, only when a state's function is called.
 */
#include "ControlEntries.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "widgets/VLButtonMatrix.h"
#include "widgets/VLCheckboxButton.h"
#include "widgets/VLComboBox.h"
#include "widgets/VLPopUpButton.h"
#include "widgets/VLPopUpButtonRounded.h"
#include "widgets/VLRadioButtonCell.h"
#include "widgets/VLRoundedBottomButton.h"
#include "widgets/VLRoundedLeftButton.h"
#include "widgets/VLRoundedMatrixButtonCell.h"
#include "widgets/VLRoundedRightButton.h"
#include "widgets/VLRoundedTopButton.h"
#include "widgets/VLSlider.h"
#include "widgets/VLStepper.h"
#include "widgets/VLTagButton.h"

namespace {

// One look at a time, so a pressed push button or check box is drawn unchecked.
enum class Look { Off, On, Pressed, Disabled };

// The order here is the order of the states in each entry made by statesOf.
const QList<std::pair<QString, Look>> buttonStates = {
    {QStringLiteral("off"), Look::Off},
    {QStringLiteral("on"), Look::On},
    {QStringLiteral("pressed"), Look::Pressed},
    {QStringLiteral("disabled"), Look::Disabled},
};

// Works for any button class with a default constructor and the usual Qt button setters, so the
// rounded buttons and the tag button share it.
template <typename Button> QWidget *pushButton(const QString &title, Look look)
{
    auto *button = new Button;
    button->setText(title);
    // Has to come before setChecked, which Qt ignores on a button that is not checkable.
    button->setCheckable(true);
    button->setChecked(look == Look::On);
    button->setDown(look == Look::Pressed);
    button->setEnabled(look != Look::Disabled);
    return button;
}

// The four states of a button made by the function.
template <typename Make> QList<GalleryState> statesOf(Make make)
{
    QList<GalleryState> states;
    // The lambda copies both the factory and the look, because it runs after this loop and its
    // references are gone.
    for (const auto &[title, look] : buttonStates)
        states.append({title, [make, look = look] { return make(look); }});
    return states;
}

QWidget *checkbox(Look look)
{
    auto *button = new VLCheckboxButton(QStringLiteral("Include covers"));
    button->setChecked(look == Look::On);
    button->setDown(look == Look::Pressed);
    button->setEnabled(look != Look::Disabled);
    return button;
}

// Partly checked is not one of the four looks, so this state has its own factory and entry.
QWidget *mixedCheckbox()
{
    auto *button = new VLCheckboxButton(QStringLiteral("Some of them"));
    button->setTristate(true);
    button->setCheckState(Qt::PartiallyChecked);
    return button;
}

// A radio button has no control of its own: its cell paints a row of them.
class RadioRow : public QWidget
{
public:
    // Keeps only the look; the painting reads it each time, so no button state is involved.
    explicit RadioRow(Look look)
        : m_look(look)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const bool enabled = m_look != Look::Disabled;
        // Two 18 pixel cells with a gap of 6 end at x = 42, inside the entry's width of 44.
        VLRadioButtonCell::drawImage(painter, QRect(0, 0, 18, 18), m_look == Look::On ? Qt::Checked : Qt::Unchecked,
            m_look == Look::Pressed, enabled);
        // Checked whatever the look, so that even the off, pressed and disabled pictures show a
        // filled button beside the first.
        VLRadioButtonCell::drawImage(painter, QRect(24, 0, 18, 18), Qt::Checked, m_look == Look::Pressed, enabled);
    }

private:
    Look m_look;
};

// Two rows of three cells at 56 by 22 make 168 by 44, the size given in the entry. The looks touch
// single cells, not the whole matrix: on and pressed both turn on "rock", and disabled turns off
// only "blues" at the top right.
QWidget *matrix(Look look)
{
    auto *widget = new VLButtonMatrix;
    widget->renewRows(2, 3);
    widget->setCellSize(QSize(56, 22));
    const QStringList titles {QStringLiteral("jazz"), QStringLiteral("rock"), QStringLiteral("blues"),
        QStringLiteral("folk"), QStringLiteral("soul"), QStringLiteral("pop")};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            auto cell = std::make_unique<VLRoundedMatrixButtonCell>();
            // Row by row: row 1, column 2 gives 1 * 3 + 2 = 5, which is "pop".
            cell->setTitle(titles.at(row * 3 + column));
            // Only the four outer corners are rounded, so the cells read as one block; the middle
            // column gets none.
            cell->setRoundTopLeft(row == 0 && column == 0);
            cell->setRoundTopRight(row == 0 && column == 2);
            cell->setRoundBottomLeft(row == 1 && column == 0);
            cell->setRoundBottomRight(row == 1 && column == 2);
            cell->setOn((look == Look::On || look == Look::Pressed) && row == 0 && column == 1);
            cell->setEnabled(!(look == Look::Disabled && column == 2 && row == 0));
            widget->putCell(row, column, std::move(cell));
        }
    }
    return widget;
}

// Sends a press with no release after it, so the widget is still held down when its picture is
// taken. The event is handled before this returns.
void pressAt(QWidget *widget, const QPoint &point)
{
    QMouseEvent press(
        QEvent::MouseButtonPress, point, widget->mapToGlobal(point), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

QWidget *stepper(const QString &state)
{
    auto *widget = new VLStepper;
    // Sized before any press, so that the points below, at y = 4 and y = 24 of 28, lie in the
    // upper and the lower half.
    widget->resize(19, 28);
    widget->setRange(0, 10);
    widget->setValue(5);
    // Set before the press, with long times, so that the held button does not go on stepping the
    // value while the picture is made. The call is static and so is not tied to this one widget.
    VLStepper::setAutoRepeatTimes(60000, 60000);
    if (state == QLatin1String("upper pressed"))
        pressAt(widget, QPoint(9, 4));
    else if (state == QLatin1String("lower pressed"))
        pressAt(widget, QPoint(9, 24));
    widget->setEnabled(state != QLatin1String("disabled"));
    return widget;
}

// The range is set before the value, so that 35 is placed on a scale of 0 to 100.
QWidget *slider(bool enabled)
{
    auto *widget = new VLSlider;
    widget->setRange(0, 100);
    widget->setValue(35);
    widget->setEnabled(enabled);
    return widget;
}

QStringList formats()
{
    return {QStringLiteral("Hardcover"), QStringLiteral("Paperback"), QStringLiteral("Audio book")};
}

// The title picks the one setting that differs from the normal button. A title that matches no
// comparison, as "normal" does, gives the plain look without any error, so the strings here and in
// controlEntries must stay the same.
QWidget *popUp(const QString &state)
{
    auto *button = new VLPopUpButton;
    button->addItems(formats());
    // Done after the items are added, as index 0 needs an item to point to; minus one selects
    // none.
    button->setCurrentIndex(state == QLatin1String("nothing selected") ? -1 : 0);
    button->cell().setUsingHUD(state == QLatin1String("HUD"));
    button->cell().setShouldPinArrows(state == QLatin1String("pinned arrows"));
    if (state == QLatin1String("text colour"))
        button->cell().setTextColor(QColor(190, 40, 40));
    button->setEnabled(state != QLatin1String("disabled"));
    return button;
}

// "small" matches no comparison and so shows the control size the cell starts with.
QWidget *roundedPopUp(const QString &state)
{
    auto *button = new VLPopUpButtonRounded;
    button->addItems(formats());
    if (state == QLatin1String("mini"))
        button->cell().setControlSize(VLPopUpButtonRoundedCell::ControlSize::Mini);
    button->cell().setUsingHUD(state == QLatin1String("HUD arrows"));
    button->setEnabled(state != QLatin1String("disabled"));
    return button;
}

QWidget *comboBox(const QString &state)
{
    auto *box = new VLComboBox;
    box->addItems({QStringLiteral("Abbey"), QStringLiteral("abc"), QStringLiteral("Tower")});
    // The "value" state shows the first item, "Abbey"; minus one leaves the box without a current
    // item.
    box->setCurrentIndex(state == QLatin1String("empty") ? -1 : 0);
    box->setEnabled(state != QLatin1String("disabled"));
    return box;
}

// The title serves twice, as the picture's label and as the factory's argument. The lambda holds
// its own copy, since it is called after the list of titles is gone.
template <typename Make> QList<GalleryState> namedStates(const QStringList &titles, Make make)
{
    QList<GalleryState> states;
    for (const QString &title : titles)
        states.append({title, [make, title] { return make(title); }});
    return states;
}

} // namespace

QList<GalleryEntry> controlEntries()
{
    // The entry sizes go with the factories: a change to the matrix's cells or to the stepper's 19
    // by 28 has to be made here too.
    QList<GalleryEntry> entries {
        {QStringLiteral("checkbox"), QStringLiteral("VLCheckboxButton"), QSize(130, 18), statesOf(checkbox), 3},
        {QStringLiteral("radio"), QStringLiteral("VLRadioButtonCell (the state, then one that is on)"), QSize(44, 18),
            statesOf([](Look look) { return new RadioRow(look); }), 3},
        {QStringLiteral("rounded-top-button"), QStringLiteral("VLRoundedTopButton"), QSize(90, 30),
            statesOf([](Look look) { return pushButton<VLRoundedTopButton>(QStringLiteral("Books"), look); }), 3},
        {QStringLiteral("rounded-bottom-button"), QStringLiteral("VLRoundedBottomButton"), QSize(90, 30),
            statesOf([](Look look) { return pushButton<VLRoundedBottomButton>(QStringLiteral("Books"), look); }), 3},
        {QStringLiteral("rounded-left-button"), QStringLiteral("VLRoundedLeftButton"), QSize(90, 24),
            statesOf([](Look look) { return pushButton<VLRoundedLeftButton>(QStringLiteral("Back"), look); }), 3},
        {QStringLiteral("rounded-right-button"), QStringLiteral("VLRoundedRightButton"), QSize(90, 24),
            statesOf([](Look look) { return pushButton<VLRoundedRightButton>(QStringLiteral("Next"), look); }), 3},
        {QStringLiteral("tag-button"), QStringLiteral("VLTagButton"), QSize(90, 24),
            statesOf([](Look look) { return pushButton<VLTagButton>(QStringLiteral("jazz"), look); }), 3},
        {QStringLiteral("button-matrix"),
            QStringLiteral("VLButtonMatrix with VLRoundedMatrixButtonCell (disabled: the top right cell)"),
            QSize(168, 44), statesOf(matrix), 2},
        {QStringLiteral("stepper"), QStringLiteral("VLStepper"), QSize(19, 28),
            namedStates({QStringLiteral("idle"), QStringLiteral("upper pressed"), QStringLiteral("lower pressed"),
                            QStringLiteral("disabled")},
                stepper),
            4},
        {QStringLiteral("slider"), QStringLiteral("VLSlider"), QSize(160, 24),
            {{QStringLiteral("enabled"), [] { return slider(true); }},
                {QStringLiteral("disabled"), [] { return slider(false); }}},
            3},
        {QStringLiteral("pop-up-button"), QStringLiteral("VLPopUpButton"), QSize(110, 16),
            namedStates(
                {QStringLiteral("normal"), QStringLiteral("HUD"), QStringLiteral("pinned arrows"),
                    QStringLiteral("text colour"), QStringLiteral("nothing selected"), QStringLiteral("disabled")},
                popUp),
            3},
        {QStringLiteral("pop-up-button-rounded"), QStringLiteral("VLPopUpButtonRounded"), QSize(130, 22),
            namedStates({QStringLiteral("small"), QStringLiteral("mini"), QStringLiteral("HUD arrows"),
                            QStringLiteral("disabled")},
                roundedPopUp),
            3},
        {QStringLiteral("combo-box"), QStringLiteral("VLComboBox"), QSize(150, 24),
            namedStates({QStringLiteral("value"), QStringLiteral("empty"), QStringLiteral("disabled")}, comboBox), 3},
    };
    // Index 1 puts the mixed check box straight after the plain one and before the radio buttons.
    entries.insert(1,
        {QStringLiteral("checkbox-mixed"), QStringLiteral("VLCheckboxButton, mixed (shows empty)"), QSize(130, 18),
            {{QStringLiteral("mixed"), [] { return mixedCheckbox(); }}}, 3});
    return entries;
}
