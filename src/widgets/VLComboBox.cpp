#include "widgets/VLComboBox.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>

#include "widgets/VLComboBoxCell.h"

VLComboBox::VLComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // The box completes by itself and never adds what was typed to its list.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, &VLComboBox::complete);
    lineEdit()->installEventFilter(this);
}

QStringList VLComboBox::values() const
{
    QStringList list;
    for (int index = 0; index < count(); ++index)
        list.append(itemText(index));
    return list;
}

bool VLComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && (event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod))
        m_lengthBeforeKey = lineEdit()->text().size() - lineEdit()->selectedText().size();
    return QComboBox::eventFilter(watched, event);
}

void VLComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    QPainter painter(this);
    VLComboBoxCell::drawWithFrame(painter, rect(), isEnabled());
}

void VLComboBox::complete(const QString &text)
{
    // Only text that grew is completed, so that deleting the completed tail (or more) sticks.
    const bool grew = text.size() > m_lengthBeforeKey;
    m_lengthBeforeKey = text.size();
    if (!grew || text.isEmpty())
        return;
    const VLComboBoxCell::Completion completion = VLComboBoxCell::completedString(values(), text);
    if (completion.index < 0)
        return;
    setCurrentIndex(completion.index);
    QLineEdit *edit = lineEdit();
    edit->setText(completion.text);
    // Selected from the end back to where the typing stopped, so the cursor stays there.
    edit->setSelection(int(completion.text.size()), int(text.size() - completion.text.size()));
    const QModelIndex item = model()->index(completion.index, modelColumn(), rootModelIndex());
    view()->setCurrentIndex(item);
    view()->scrollTo(item, QAbstractItemView::PositionAtTop);
}
