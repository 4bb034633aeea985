#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// A strip that titles a group of controls: bold text over a thin rule along its bottom edge.
class VLInfoHeaderView : public QWidget
{
    Q_OBJECT

public:
    struct Attributes
    {
        QFont font;
        QColor color;
    };

    explicit VLInfoHeaderView(QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    Attributes attributes() const { return m_attributes; }
    // Replaces the title's font and colour; by default bold at the small system size in the label
    // colour.
    void setAttributes(const Attributes &attributes);

    // Where the title is drawn: the strip less a point on each side, moved two points right.
    QRect titleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    Attributes m_attributes;
};
