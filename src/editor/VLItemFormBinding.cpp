/*
 * Joins the controls of a form to a dictionary of values, one row for each key. An edit by the
 * user runs through connectRow() into take(), which parses the control's text by the row's kind,
 * writes or removes the key and then emits edited(). The other way, fill() shows the dictionary's
 * values in the controls, with m_filling raised so that this is not taken for an edit. Text that
 * cannot be parsed leaves the dictionary as it was and marks the key unreadable until the text
 * parses, is emptied or is filled over.
 */
#include "editor/VLItemFormBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>

#include "document/VLDocument.h"
#include "foundation/StringCategory.h"
#include "foundation/VLDateUtil.h"
#include "foundation/VLNumberFormatter.h"
#include "platform/VLLocalizedString.h"

namespace {

// The property a style sheet marks an unreadable field by.
const char unreadableProperty[] = "unreadable";

// Reads the two kinds of control that hold a single line of text; any other control gives an empty
// text, so notes, check boxes and codes are read in take() itself.
QString textOf(const QWidget *control)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (const auto *box = qobject_cast<const QComboBox *>(control))
        return box->currentText();
    return {};
}

} // namespace

VLItemFormBinding::VLItemFormBinding(QVariantMap &dictionary, QObject *parent)
    : QObject(parent)
    , m_dictionary(dictionary)
{
}

QWidget *VLItemFormBinding::control(const QString &key) const
{
    for (const Row &row : m_rows) {
        if (row.key == key)
            return row.control;
    }
    return nullptr;
}

// Walks the rows rather than the marked keys, so the answer comes in the order the rows were
// added.
QStringList VLItemFormBinding::unreadableKeys() const
{
    QStringList keys;
    for (const Row &row : m_rows) {
        if (m_unreadable.contains(row.key))
            keys.append(row.key);
    }
    return keys;
}

// The control is connected but not filled: it shows the dictionary's value only after a fill().
void VLItemFormBinding::addRow(const Row &row)
{
    m_rows.append(row);
    connectRow(row);
}

// Each connection holds its own copy of the row. textEdited, clicked and activated come only from
// the user, while textChanged and editTextChanged also fire when code sets the text, so those two
// check m_filling.
void VLItemFormBinding::connectRow(const Row &row)
{
    // Only the signals of the user's own edits: showing a value writes nothing back.
    if (auto *edit = qobject_cast<QLineEdit *>(row.control)) {
        connect(edit, &QLineEdit::textEdited, this, [this, row] { take(row); });
    } else if (auto *notes = qobject_cast<QPlainTextEdit *>(row.control)) {
        connect(notes, &QPlainTextEdit::textChanged, this, [this, row] {
            if (!m_filling)
                take(row);
        });
    } else if (auto *check = qobject_cast<QCheckBox *>(row.control)) {
        connect(check, &QCheckBox::clicked, this, [this, row] { take(row); });
    } else if (auto *box = qobject_cast<QComboBox *>(row.control)) {
        connect(box, &QComboBox::activated, this, [this, row] { take(row); });
        // Typing in an editable box does not emit activated, so its text is followed as well;
        // picking an entry can therefore run take() twice.
        if (box->isEditable()) {
            connect(box, &QComboBox::editTextChanged, this, [this, row] {
                if (!m_filling)
                    take(row);
            });
        }
    }
}

// 2 stands for the year alone and 1 for year and month; every other number, 0 included, gives the
// full date.
VLDatePattern VLItemFormBinding::datePatternForBit(qint64 dateBit)
{
    if (dateBit == 2)
        return VLDateUtil::standardDateWithYearFormatter();
    if (dateBit == 1)
        return VLDateUtil::standardDateWithYearMonthFormatter();
    return VLDateUtil::standardDateWithYearMonthDayFormatter();
}

VLDatePattern VLItemFormBinding::datePattern(const Row &row) const
{
    // A row without a format key, or whose format key is missing from the dictionary, comes out as
    // 0 and so uses the full date.
    return datePatternForBit(row.formatKey.isEmpty() ? 0 : m_dictionary.value(row.formatKey).toLongLong());
}

// An invalid value removes the key, so an emptied field leaves no entry behind instead of an empty
// one.
void VLItemFormBinding::setOrRemove(const QString &key, const QVariant &value)
{
    if (value.isValid())
        m_dictionary.insert(key, value);
    else
        m_dictionary.remove(key);
}

void VLItemFormBinding::take(const Row &row)
{
    const QString text = textOf(row.control).trimmed();
    bool unreadable = false;
    switch (row.kind) {
    case Kind::Text:
    case Kind::Name:
        // The untrimmed text is tested and stored: a single space is kept here, though it counts
        // as empty for numbers, prices and dates.
        setOrRemove(row.key, textOf(row.control).isEmpty() ? QVariant() : QVariant(textOf(row.control)));
        break;
    case Kind::Notes: {
        const QString notes = static_cast<QPlainTextEdit *>(row.control)->toPlainText();
        setOrRemove(row.key, notes.isEmpty() ? QVariant() : QVariant(notes));
        break;
    }
    case Kind::Integer: {
        bool ok = false;
        const qlonglong number = text.toLongLong(&ok);
        unreadable = !text.isEmpty() && !ok;
        // For "12x" the key keeps its last readable number, while an emptied field removes it.
        if (!unreadable)
            setOrRemove(row.key, text.isEmpty() ? QVariant() : QVariant(number));
        break;
    }
    case Kind::Price: {
        // The locale is looked up at each edit, so a price is read by the format the dictionary
        // holds at that moment; without a formatter for it, a default one reads the text.
        const VLNumberFormatter *formatter
            = VLDocument::formatterForLocale(m_dictionary.value(row.formatKey).toString());
        const std::optional<double> price = text.isEmpty() ? std::nullopt
            : formatter                                    ? formatter->numberFromString(text)
                                                           : VLNumberFormatter().numberFromString(text);
        unreadable = !text.isEmpty() && !price;
        if (!unreadable)
            setOrRemove(row.key, price ? QVariant(*price) : QVariant());
        break;
    }
    case Kind::Date: {
        const QDateTime date = text.isEmpty() ? QDateTime() : datePattern(row).dateFromString(text);
        unreadable = !text.isEmpty() && !date.isValid();
        if (!unreadable)
            setOrRemove(row.key, date.isValid() ? QVariant(date) : QVariant());
        break;
    }
    case Kind::Check:
        // Unticked is stored as false, not removed.
        m_dictionary.insert(row.key, static_cast<QCheckBox *>(row.control)->isChecked());
        break;
    case Kind::Code: {
        const auto *box = static_cast<QComboBox *>(row.control);
        // With no entry chosen the data is invalid, which removes the key.
        setOrRemove(row.key, box->currentData());
        break;
    }
    }
    setUnreadable(row, unreadable);
    // Emitted last, so a listener finds both the dictionary and the unreadable mark up to date; it
    // is emitted for unreadable text too.
    Q_EMIT edited(row.key);
}

void VLItemFormBinding::setUnreadable(const Row &row, bool unreadable)
{
    // Most keystrokes leave the state alone, and restyling is spared for them.
    if (m_unreadable.contains(row.key) == unreadable)
        return;
    if (unreadable)
        m_unreadable.insert(row.key);
    else
        m_unreadable.remove(row.key);
    row.control->setProperty(unreadableProperty, unreadable);
    row.control->setToolTip(unreadable
            ? VLLocalizedString(QStringLiteral("This text cannot be read. Correct it or empty the field."))
            : QString());
    // Qt does not apply style sheet rules again when a dynamic property changes, so the control is
    // unpolished and polished to show the mark.
    row.control->style()->unpolish(row.control);
    row.control->style()->polish(row.control);
}

void VLItemFormBinding::fill()
{
    for (const Row &row : std::as_const(m_rows))
        fillRow(row);
}

void VLItemFormBinding::fill(const QString &key)
{
    for (const Row &row : std::as_const(m_rows)) {
        if (row.key == key)
            fillRow(row);
    }
}

// For use after the row's format key has changed. Unreadable text is read again, since the new
// format may accept it, and filling would discard what the user typed; a readable field is
// rewritten from its stored value.
void VLItemFormBinding::reformat(const QString &key)
{
    for (const Row &row : std::as_const(m_rows)) {
        if (row.key != key)
            continue;
        if (m_unreadable.contains(key))
            take(row);
        else
            fillRow(row);
    }
}

void VLItemFormBinding::fillRow(const Row &row)
{
    m_filling = true;
    const QVariant value = m_dictionary.value(row.key);
    switch (row.kind) {
    case Kind::Text:
    case Kind::Integer:
        static_cast<QLineEdit *>(row.control)->setText(value.isValid() ? value.toString() : QString());
        break;
    case Kind::Notes:
        static_cast<QPlainTextEdit *>(row.control)->setPlainText(value.toString());
        break;
    case Kind::Name:
        static_cast<QComboBox *>(row.control)->setEditText(value.toString());
        break;
    case Kind::Price: {
        QString text;
        if (value.isValid()) {
            const VLNumberFormatter *formatter
                = VLDocument::formatterForLocale(m_dictionary.value(row.formatKey).toString());
            text = formatter ? formatter->stringFromNumber(value.toDouble()) : QString::number(value.toDouble());
        }
        static_cast<QLineEdit *>(row.control)->setText(text);
        break;
    }
    case Kind::Date:
        static_cast<QLineEdit *>(row.control)->setText(datePattern(row).stringFromDate(value.toDateTime()));
        break;
    case Kind::Check:
        static_cast<QCheckBox *>(row.control)->setChecked(value.toBool());
        break;
    case Kind::Code: {
        auto *box = static_cast<QComboBox *>(row.control);
        // A code that is not in the list gives index -1, which leaves the box with no choice; the
        // dictionary keeps the code.
        box->setCurrentIndex(box->findData(value.toString()));
        break;
    }
    }
    // The control now shows the dictionary's value in place of the rejected text, so the mark no
    // longer applies.
    setUnreadable(row, false);
    m_filling = false;
}
