#pragma once

#include <QColor>
#include <QLabel>
#include <QPainterPath>

class VLDateFormatSelectTextFieldDelegate;

// The small field beside a date entry that shows the date pattern of the date's precision (full
// date, year and month, year) and steps through the three on each click. While the pointer is over
// it, it draws a capsule behind its text; it dims its text when its owner does not allow a change.
class VLDateFormatSelectTextField : public QLabel
{
    Q_OBJECT

public:
    explicit VLDateFormatSelectTextField(QWidget *parent = nullptr);

    // The precision shown: 0 full date, 1 year and month, 2 year.
    qint64 dateBit() const { return m_dateBit; }

    // The owner; not owned, and it must outlive the field or be unset first.
    VLDateFormatSelectTextFieldDelegate *delegate() const { return m_delegate; }

    // Whether a click may change the precision: when there is no owner or it does not say, yes.
    bool canEdit();

    // The capsule behind the text while the pointer is over the field; empty otherwise.
    QPainterPath rolloverPath() const { return m_rolloverPath; }

    // The colour the text is drawn in as things are now.
    QColor textColor();

    void setDelegate(VLDateFormatSelectTextFieldDelegate *delegate) { m_delegate = delegate; }

    // Shows the precision and the date pattern for it.
    void handleDateBit(qint64 dateBit);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPainterPath capsule() const;

    qint64 m_dateBit = 0;
    VLDateFormatSelectTextFieldDelegate *m_delegate = nullptr;
    QPainterPath m_rolloverPath;
};
