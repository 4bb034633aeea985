#pragma once

#include <QComboBox>

// An editable combo box that completes what the user types from its own list: the first item that
// starts with the text (letter case aside) fills the field, the completed part selected so that
// typing on replaces it, and the item is selected and scrolled to the top of the list. Deleting
// completes nothing. Its button is painted by its cell.
class VLComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit VLComboBox(QWidget *parent = nullptr);

    QStringList values() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void complete(const QString &text);

    // The length of the field's text less its selection before the last key, which replaces the
    // selection: an edit that leaves the text longer than that added to it.
    qsizetype m_lengthBeforeKey = 0;
};
