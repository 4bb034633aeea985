#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

// The head of a sheet: an icon, a large white title with a dark shadow and a grey description
// under it. It draws no background, so the panel's darker band shows through. Setting what it
// shows does not redraw it; callers set it before the sheet shows or ask for an update.
class VLPanelHeaderView : public QWidget
{
    Q_OBJECT

public:
    explicit VLPanelHeaderView(QWidget *parent = nullptr);

    QImage icon() const { return m_icon; }
    QString title() const { return m_title; }
    QString descriptor() const { return m_descriptor; }
    void setIcon(const QImage &icon) { m_icon = icon; }
    void setTitle(const QString &title) { m_title = title; }
    void setDescriptor(const QString &descriptor) { m_descriptor = descriptor; }

    // Where each part is drawn; they start right of the icon, which sits 10 points in from the top
    // left corner.
    QRect iconRect() const;
    QRect titleRect() const;
    QRect titleShadowRect() const;
    QRect descriptorRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_icon;
    QString m_title;
    QString m_descriptor;
};
