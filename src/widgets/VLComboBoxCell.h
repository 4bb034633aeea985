#pragma once

#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// The combo box's completion of typed text against its list, and the painting of its button as a
// segment at the right end, rounded on its outer side, with the up-down arrows.
class VLComboBoxCell
{
public:
    struct Completion
    {
        QString text; // the value, in its own capitalisation; empty when nothing matches
        int index = -1; // its place in the list, -1 when nothing matches
    };

    // The first value in list order that starts with the typed text, letter case aside; an empty
    // typed text matches the first value.
    static Completion completedString(const QStringList &values, const QString &typed);

    // The button's square at the right end of the frame, one point above it.
    static QRectF buttonRect(const QRect &frame);
    static QRectF arrowRect(const QRect &frame);

    // Paints over the box the style drew.
    static void drawWithFrame(QPainter &painter, const QRect &frame, bool enabled);
};
