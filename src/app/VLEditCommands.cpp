/*
 * Runs four editing commands of a menu bar on the widget that has the keyboard focus in the bar's
 * window. The constructor ties the menu actions to perform() and the Edit menu's opening to
 * updateStates(), and both ask canPerform(), so one rule decides what is dimmed and what a
 * triggered command may do. canPerform() finds the real text target, reads its state into a
 * TextState and lets allows() judge it. The focus is not stored but looked up anew for a command
 * or a menu opening.
 */
#include "app/VLEditCommands.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>
#include <array>

#include "app/VLMainMenu.h"

namespace {

// The two switches below name three of these tags and let default stand for SelectAll, so a fifth
// tag added here would act as Select All until both switches get a case for it.
constexpr std::array commands = {VLMenuTag::Cut, VLMenuTag::Copy, VLMenuTag::Paste, VLMenuTag::SelectAll};

// The widget that holds the text of a focused editable combo box or spin box.
QWidget *textTarget(QWidget *focus)
{
    // A combo box without a line edit is returned as itself, and canPerform() then refuses it. A
    // null focus fails both casts and comes back as null.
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
    // A read-only text with a selection allows Copy, but neither Cut nor Paste.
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
    // QTextEdit and QPlainTextEdit share these method names but no base class that declares them,
    // hence a template.
    return {view->isReadOnly(), view->textCursor().hasSelection(), !view->document()->isEmpty(), view->canPaste()};
}

template <typename TextWidget> void performOnText(VLMenuTag tag, TextWidget *text)
{
    switch (tag) {
    case VLMenuTag::Cut:
        text->cut();
        break;
    case VLMenuTag::Copy:
        text->copy();
        break;
    case VLMenuTag::Paste:
        text->paste();
        break;
    default:
        text->selectAll();
    }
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
        // The focus is read when the action fires, not when it is connected.
        connect(action, &QAction::triggered, this, [this, tag] { perform(tag, focusedWidget()); });
    }
    if (QAction *editMenu = VLMainMenu::actionForTag(menuBar, VLMenuTag::EditMenu); editMenu && editMenu->menu())
        connect(editMenu->menu(), &QMenu::aboutToShow, this, &VLEditCommands::updateStates);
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
        // Outside the Normal echo mode the selection counts as absent, which turns off Cut and
        // Copy while Paste and Select All still follow the clipboard and the text.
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
        // Select All needs a row under the view's root and a mode that can hold several rows, so
        // SingleSelection and NoSelection refuse it.
        const QAbstractItemView::SelectionMode mode = table->selectionMode();
        return tag == VLMenuTag::SelectAll && model->rowCount(table->rootIndex()) > 0
            && (mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::MultiSelection
                || mode == QAbstractItemView::ContiguousSelection);
    }
    return false;
}

void VLEditCommands::perform(VLMenuTag tag, QWidget *focus)
{
    // Checked again because the menu's states date from its last opening. It also ensures that the
    // target is not null and is one of the classes tried below.
    if (!canPerform(tag, focus))
        return;
    QWidget *target = textTarget(focus);
    if (auto *field = qobject_cast<QLineEdit *>(target))
        performOnText(tag, field);
    else if (auto *view = qobject_cast<QTextEdit *>(target))
        performOnText(tag, view);
    else if (auto *view = qobject_cast<QPlainTextEdit *>(target))
        performOnText(tag, view);
    else if (auto *table = qobject_cast<QAbstractItemView *>(target)) {
        // For a table canPerform() lets through SelectAll and Copy alone, so the other branch is
        // Copy with a valid current index.
        if (tag == VLMenuTag::SelectAll)
            table->selectAll();
        else
            QGuiApplication::clipboard()->setText(table->currentIndex().data(Qt::DisplayRole).toString());
    }
}

void VLEditCommands::updateStates()
{
    if (!m_menuBar)
        return;
    // Read once, so that the items are judged against the same widget.
    QWidget *focus = focusedWidget();
    for (VLMenuTag tag : commands) {
        if (QAction *action = VLMainMenu::actionForTag(m_menuBar, tag))
            action->setEnabled(canPerform(tag, focus));
    }
}

QWidget *VLEditCommands::focusedWidget() const
{
    // A window's focusWidget() remembers the child that last took the focus, so it still answers
    // while an open menu has the keyboard.
    return m_menuBar && m_menuBar->window() ? m_menuBar->window()->focusWidget() : nullptr;
}
