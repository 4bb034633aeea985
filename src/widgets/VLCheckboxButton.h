#pragma once

#include <QCheckBox>

// A check box drawn with the program's check box pictures: the picture in a square as high as the
// button at its left, the title after it.
class VLCheckboxButton : public QCheckBox
{
    Q_OBJECT

public:
    explicit VLCheckboxButton(QWidget *parent = nullptr);
    explicit VLCheckboxButton(const QString &title, QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // Where the picture is drawn (before the inset of the cell) and where the title is.
    QRect imageFrame() const;
    QRect titleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;
};
