#pragma once

#include <QTextEdit>

// A text view on a horizontal gradient between the current look's two detail background colours:
// the second at the left edge, the first at the right. It follows a change of the look at once.
class VLGradientTextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit VLGradientTextView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
