/*
 * Edits a list of words shown as chips with a line edit behind them. The word list is the master:
 * adding, removing or setting words changes it, then the chips are rebuilt from it, laid out, and
 * the height fitted to the rows. Keys reach the field through an event filter before the entry
 * sees them, which is how a word is ended and a chip selected or removed. One routine both counts
 * rows and places the widgets, so the height and the layout agree.
 */
#include "widgets/VLTokenField.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStringListModel>
#include <QStyleOption>

#include "foundation/StringCategory.h"
#include "foundation/VLFont.h"

namespace {

constexpr int margin = 3;
constexpr int spacing = 3;
constexpr int rowHeight = 18;
// The entry never gets less room than this at the end of a row; with less it starts the next row.
constexpr int entryMinimumWidth = 60;
constexpr qreal fontSize = 11;

const QString chipStyle
    = QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 0 6px; }");

QString chipStyleSheet(bool selected)
{
    return selected ? chipStyle.arg(QStringLiteral("#3b73d9"), QStringLiteral("white"), QStringLiteral("#2a5bb5"))
                    : chipStyle.arg(QStringLiteral("#dde6f6"), QStringLiteral("black"), QStringLiteral("#a8bde2"));
}

} // namespace

VLTokenField::VLTokenField(QWidget *parent)
    : QWidget(parent)
    , m_entry(new QLineEdit(this))
    , m_completer(new QCompleter(this))
    , m_completionModel(new QStringListModel(this))
{
    setFocusProxy(m_entry);
    setAttribute(Qt::WA_StyledBackground, false);
    m_entry->setFrame(false);
    m_entry->setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), fontSize));
    m_entry->installEventFilter(this);
    m_completer->setModel(m_completionModel);
    // The owner's function has chosen and ordered the words; the list shows them as they are.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setWidget(m_entry);
    // The completer is attached with setWidget, so it does not write the chosen word into the
    // entry. The typed beginning is cleared here, otherwise it would stay behind the new chip.
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this, [this](const QString &word) {
        m_entry->clear();
        addToken(word);
    });
    // textEdited reports the user's typing but not clear() or setText(), so emptying the entry
    // after a word does not ask for completions again.
    connect(m_entry, &QLineEdit::textEdited, this, &VLTokenField::offerCompletions);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    fitHeight();
}

void VLTokenField::setTokens(const QStringList &tokens)
{
    m_tokens = tokens;
    m_selectedChip = -1;
    m_entry->clear();
    rebuildChips();
}

void VLTokenField::setBaseHeight(int height)
{
    m_baseHeight = height;
    fitHeight();
}

void VLTokenField::commitEntry()
{
    const QString text = m_entry->text();
    m_entry->clear();
    addToken(text);
}

// Empty text and words already present add nothing and emit nothing, yet the popup is hidden in
// either case. The comparison minds case, so "Art" and "art" can stand side by side.
void VLTokenField::addToken(const QString &text)
{
    const QString word = VLCategory::stringByTrimmingWhitespace(text);
    m_completer->popup()->hide();
    if (word.isEmpty() || m_tokens.contains(word))
        return;
    m_tokens.append(word);
    m_selectedChip = -1;
    rebuildChips();
    Q_EMIT tokensChanged();
}

void VLTokenField::removeToken(int index)
{
    if (index < 0 || index >= m_tokens.size())
        return;
    m_tokens.removeAt(index);
    m_selectedChip = -1;
    rebuildChips();
    Q_EMIT tokensChanged();
}

// Restyles all chips to match the index; -1 matches none and so clears the selection.
void VLTokenField::selectChip(int index)
{
    m_selectedChip = index;
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setStyleSheet(chipStyleSheet(i == m_selectedChip));
}

void VLTokenField::rebuildChips()
{
    // Chips and words share their indexes, so the labels are all replaced together. Each new label
    // needs show(), because a child added to a visible parent stays hidden.
    qDeleteAll(m_chips);
    m_chips.clear();
    for (const QString &token : std::as_const(m_tokens)) {
        auto *chip = new QLabel(token, this);
        chip->setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), fontSize));
        chip->setFixedHeight(rowHeight - 2);
        chip->show();
        m_chips.append(chip);
    }
    // Styling comes before the layout: the style sheet's padding and border are part of the size
    // hint from which the rows are computed.
    selectChip(m_selectedChip);
    layoutRows(width(), true);
    fitHeight();
}

// At a width of 200 the right limit is 197. Three chips 80 wide: the first stands at 3, the second
// at 86, and the third would run from 169 to 249, so it starts row two. The entry follows at 86
// and takes 111. With place false the same sums run without moving anything.
int VLTokenField::layoutRows(int width, bool place) const
{
    const int right = width - margin;
    int x = margin;
    int y = margin;
    int rows = 1;
    const auto advance = [&](int itemWidth) {
        // An item at the start of a row never wraps, so one too wide for the field does not leave
        // an empty row above it.
        if (x > margin && x + itemWidth > right) {
            x = margin;
            y += rowHeight + spacing;
            ++rows;
        }
    };
    for (QLabel *chip : m_chips) {
        // A chip wider than the field is cut to the row; the lower bound of 1 keeps the width
        // positive when the field is narrower than its margins.
        const int chipWidth = std::min(chip->sizeHint().width(), std::max(right - margin, 1));
        advance(chipWidth);
        if (place)
            chip->setGeometry(x, y + 1, chipWidth, rowHeight - 2);
        x += chipWidth + spacing;
    }
    advance(entryMinimumWidth);
    if (place)
        m_entry->setGeometry(x, y, std::max(right - x, entryMinimumWidth), rowHeight);
    return rows;
}

int VLTokenField::heightForContent() const
{
    const int rows = layoutRows(width(), false);
    // One row needs 2 * 3 + 18 = 24, two rows need 6 + 36 + 3 = 45.
    return std::max(m_baseHeight, 2 * margin + rows * rowHeight + (rows - 1) * spacing);
}

void VLTokenField::fitHeight()
{
    m_rowCount = layoutRows(width(), false);
    // A fixed height: the layout keeps the top edge where it is, so the field grows at its bottom.
    setFixedHeight(heightForContent());
}

QSize VLTokenField::sizeHint() const
{
    return QSize(200, heightForContent());
}

// A new width can change the rows and with them the height. Setting the height resizes the field
// again, but the rows depend on the width alone, so the second pass finds the same height and
// ends.
void VLTokenField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutRows(width(), true);
    fitHeight();
}

void VLTokenField::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = 1;
    frame.frameShape = QFrame::StyledPanel;
    painter.fillRect(rect(), palette().color(isEnabled() ? QPalette::Base : QPalette::Window));
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
}

void VLTokenField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

std::optional<QStringList> VLTokenField::completionsForSubstring(
    const QStringList &candidates, const QString &substring)
{
    // No candidates gives no list, while candidates without a match give an empty one; the popup
    // is hidden for both, but completions() tells them apart.
    if (candidates.isEmpty())
        return std::nullopt;
    // Every candidate is looked at: a keyword that sorts between two matches ("Ärzte" between "arm"
    // and "art" in a locale's order) must not end the list before the later ones.
    const QString typed = substring.toLower();
    QStringList matches;
    for (const QString &candidate : candidates) {
        if (candidate.toLower().startsWith(typed))
            matches.append(candidate);
    }
    return matches;
}

void VLTokenField::offerCompletions(const QString &typed)
{
    selectChip(-1);
    m_completions = m_completionFunction && !typed.isEmpty() ? m_completionFunction(typed) : std::nullopt;
    if (!m_completions) {
        m_completer->popup()->hide();
        return;
    }
    // The model takes the words before the test for an empty list, so it does not keep those of
    // the previous text.
    m_completionModel->setStringList(*m_completions);
    if (m_completions->isEmpty()) {
        m_completer->popup()->hide();
        return;
    }
    m_completer->complete();
}

bool VLTokenField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_entry && event->type() == QEvent::KeyPress)
        return handleEntryKey(static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

bool VLTokenField::handleEntryKey(QKeyEvent *event)
{
    // Enter with the keypad modifier does not end a word here and goes on to the entry.
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    if (event->key() == Qt::Key_Return || (event->key() == Qt::Key_Enter && !keypad)
        || event->text() == QLatin1String(",")) {
        commitEntry();
        // Answering true swallows the key, so the comma that ends a word is not typed into the
        // next one.
        return true;
    }
    // Backspace concerns the chips when it has nothing to delete in the entry. With three words
    // the first press selects index 2 and the second removes it; removal clears the selection, so
    // a third press selects index 1 and does not delete at once.
    if (event->key() == Qt::Key_Backspace && m_entry->cursorPosition() == 0 && !m_entry->hasSelectedText()
        && !m_tokens.isEmpty()) {
        if (m_selectedChip == int(m_tokens.size()) - 1)
            removeToken(m_selectedChip);
        else
            selectChip(int(m_tokens.size()) - 1);
        return true;
    }
    // Another key drops the chip selection and still reaches the entry. Shift alone is let
    // through, since it is pressed on the way to other keys.
    if (m_selectedChip >= 0 && event->key() != Qt::Key_Shift)
        selectChip(-1);
    return false;
}
