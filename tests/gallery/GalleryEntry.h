#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

// One state of a widget as the gallery shows it: a title and how to make the widget in that state.
// A hovered state is made without the pointer and then hovered: by an entry event in the pictures of
// the widget, by the real pointer in the screen capture.
struct GalleryState
{
    QString title;
    std::function<QWidget *()> make;
    bool hovered = false;
};

// One widget of the library in the states its drawing knows, shown at one size; its pictures also
// show each state enlarged by the zoom factor (pixel for pixel), so that small details can be seen.
struct GalleryEntry
{
    QString name; // the file name of its picture, without ".png"
    QString title;
    QSize size;
    QList<GalleryState> states;
    int zoom = 1;
};
