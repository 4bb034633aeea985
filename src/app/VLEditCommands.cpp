#include "app/VLEditCommands.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <array>

#include "app/VLMainMenu.h"

namespace {

constexpr std::array commands = {VLMenuTag::Cut, VLMenuTag::Copy, VLMenuTag::Paste, VLMenuTag::SelectAll};

QKeySequence::StandardKey standardKey(VLMenuTag tag)
{
    switch (tag) {
    case VLMenuTag::Cut:
        return QKeySequence::Cut;
    case VLMenuTag::Copy:
        return QKeySequence::Copy;
    case VLMenuTag::Paste:
        return QKeySequence::Paste;
    default:
        return QKeySequence::SelectAll;
    }
}

// The widget that holds the text of a focused editable combo box or spin box.
QWidget *textTarget(QWidget *focus)
{
    if (auto *combo = qobject_cast<QComboBox *>(focus); combo && combo->lineEdit())
        return combo->lineEdit();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus))
        return spin->findChild<QLineEdit *>();
    return focus;
}

bool clipboardHasText()
{
    return !QGuiApplication::clipboard()->text().isEmpty();
}

struct TextState
{
    bool readOnly;
    bool hasSelection;
    bool hasText;
    bool canPaste;
};

bool allows(VLMenuTag tag, const TextState &text)
{
    switch (tag) {
    case VLMenuTag::Cut:
        return !text.readOnly && text.hasSelection;
    case VLMenuTag::Copy:
        return text.hasSelection;
    case VLMenuTag::Paste:
        return !text.readOnly && text.canPaste;
    default:
        return text.hasText;
    }
}

template <typename TextView> TextState textViewState(const TextView *view)
{
    return {view->isReadOnly(), view->textCursor().hasSelection(), !view->document()->isEmpty(), view->canPaste()};
}

} // namespace

VLEditCommands::VLEditCommands(QMenuBar *menuBar)
    : QObject(menuBar)
    , m_menuBar(menuBar)
{
    for (VLMenuTag tag : commands) {
        QAction *action = VLMainMenu::actionForTag(menuBar, tag);
        if (!action)
            continue;
        connect(action, &QAction::triggered, this, [this, tag] { perform(tag, focusedWidget()); });
    }
    if (QAction *editMenu = VLMainMenu::actionForTag(menuBar, VLMenuTag::EditMenu); editMenu && editMenu->menu())
        connect(editMenu->menu(), &QMenu::aboutToShow, this, &VLEditCommands::updateStates);
    connect(qApp, &QApplication::focusChanged, this, &VLEditCommands::updateStates);
    updateStates();
}

bool VLEditCommands::handles(VLMenuTag tag)
{
    return std::find(commands.begin(), commands.end(), tag) != commands.end();
}

bool VLEditCommands::canPerform(VLMenuTag tag, QWidget *focus)
{
    QWidget *target = textTarget(focus);
    if (!target || !handles(tag) || !target->isEnabled())
        return false;
    if (const auto *field = qobject_cast<QLineEdit *>(target)) {
        // A password's text never leaves its field.
        const bool shown = field->echoMode() == QLineEdit::Normal;
        return allows(tag,
            {field->isReadOnly(), shown && field->hasSelectedText(), !field->text().isEmpty(), clipboardHasText()});
    }
    if (const auto *view = qobject_cast<QTextEdit *>(target))
        return allows(tag, textViewState(view));
    if (const auto *view = qobject_cast<QPlainTextEdit *>(target))
        return allows(tag, textViewState(view));
    if (const auto *table = qobject_cast<QAbstractItemView *>(target)) {
        // A table copies its current cell's text and selects all its rows; it takes no text in.
        const QAbstractItemModel *model = table->model();
        if (!model)
            return false;
        if (tag == VLMenuTag::Copy)
            return table->currentIndex().isValid();
        const QAbstractItemView::SelectionMode mode = table->selectionMode();
        return tag == VLMenuTag::SelectAll && model->rowCount(table->rootIndex()) > 0
            && (mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::MultiSelection
                || mode == QAbstractItemView::ContiguousSelection);
    }
    return false;
}

void VLEditCommands::perform(VLMenuTag tag, QWidget *focus)
{
    if (!canPerform(tag, focus))
        return;
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(standardKey(tag));
    if (bindings.isEmpty())
        return;
    const QKeyCombination key = bindings.first()[0];
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QCoreApplication::sendEvent(textTarget(focus), &press);
}

void VLEditCommands::updateStates()
{
    if (!m_menuBar)
        return;
    QWidget *focus = focusedWidget();
    for (VLMenuTag tag : commands) {
        if (QAction *action = VLMainMenu::actionForTag(m_menuBar, tag))
            action->setEnabled(canPerform(tag, focus));
    }
}

QWidget *VLEditCommands::focusedWidget() const
{
    return m_menuBar && m_menuBar->window() ? m_menuBar->window()->focusWidget() : nullptr;
}
