#pragma once

#include <QImage>
#include <QList>
#include <QString>

// A picture of one widget: a title, then one row per look with one column per state, each cell the
// widget as drawn in that look and state, at its real size, on the look's window colour, and below
// it, when the zoom is above 1, the same enlarged pixel for pixel inside a thin frame.
class GallerySheet
{
public:
    GallerySheet(const QString &title, const QStringList &stateTitles, int zoom = 1);

    // Adds the row of a look from the pictures of the states, in the order of the state titles; the
    // look is the application's at the time of the call.
    void addLook(const QString &lookTitle, const QList<QImage> &statePictures);

    QImage image() const;

private:
    struct Row
    {
        QString title;
        QList<QImage> pictures;
        QColor background;
        QColor text;
    };

    QString m_title;
    QStringList m_stateTitles;
    int m_zoom;
    QList<Row> m_rows;
};
