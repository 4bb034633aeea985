#pragma once

#include <QWidget>

// A list's share of the library as a small bar in its sidebar row: a capsule track and a fill as
// long as the share, or a dot when the fill would be too short to see.
class VLListProgressView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // A list's share of a library; a library without items gives every list a full bar.
    static double percentOfLibrary(quint64 listCount, quint64 totalCount);

    double percent() const { return m_percent; }
    void setPercent(double percent) { m_percent = percent; }

    // Stores the share and redraws.
    void handlePercent(double percent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_percent = 0;
};
