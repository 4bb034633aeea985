#pragma once

#include <QListView>
#include <memory>

class QMimeData;
class VLBrowser;

// One column of the browser: a list of uniform rows. A click selects at once, without a tracking
// loop, so that moving the pointer with the button held drags the selected value out; Ctrl-arrows,
// Tab and typed keys go to the enclosing browser.
class VLBrowserMatrix : public QListView
{
public:
    explicit VLBrowserMatrix(QWidget *parent = nullptr);

    // The drag a move of the pointer from the row starts: nothing unless the enclosing browser allows
    // the row to be dragged and has a path.
    std::unique_ptr<QMimeData> mimeDataForDrag(int row) const;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    VLBrowser *enclosingBrowser() const;

    QPoint m_pressPosition;
};
