#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;

// The bottom line of an import sheet: the left and the right button side by side at its right edge,
// titled and sized to fit (at least 90 wide), wherever the sheet's layout puts the line. Neither
// button answers Return, so that a stray key neither imports nor closes the sheet.
class VLImportButtonBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr double minimumButtonWidth = 90.0;

    VLImportButtonBar(const QString &leftTitle, const QString &rightTitle, QWidget *parent = nullptr);
    // The line every import sheet ends with: Cancel ("cancelButton") and the sheet's own button,
    // named for tests, each calling its action back.
    static VLImportButtonBar *cancelAnd(const QString &rightTitle, const QString &rightName, QWidget *parent,
        const std::function<void()> &cancel, const std::function<void()> &confirm);

    QPushButton *leftButton() const { return m_leftButton; }
    QPushButton *rightButton() const { return m_rightButton; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons();

    QString m_leftTitle;
    QString m_rightTitle;
    QPushButton *m_leftButton;
    QPushButton *m_rightButton;
};
