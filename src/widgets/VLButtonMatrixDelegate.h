#pragma once

#include <QString>

class VLButtonMatrix;

// What a button matrix tells its owner about the keys that leave it. Every message is optional: an
// owner overrides the ones it answers and returns true; the defaults stand for "does not answer".
class VLButtonMatrixDelegate
{
public:
    virtual ~VLButtonMatrixDelegate() = default;

    // The user pressed Tab in the matrix.
    virtual bool tabFromView(VLButtonMatrix *matrix)
    {
        Q_UNUSED(matrix);
        return false;
    }

    // The user pressed Left while the first column is selected; the direction is "left".
    virtual bool moveInDirection(const QString &direction, VLButtonMatrix *matrix)
    {
        Q_UNUSED(direction);
        Q_UNUSED(matrix);
        return false;
    }

    // The user pressed an arrow key (Qt::Key_Up, Key_Down, Key_Left or Key_Right) with Ctrl held.
    virtual bool arrowFromView(VLButtonMatrix *matrix, int arrowKey)
    {
        Q_UNUSED(matrix);
        Q_UNUSED(arrowKey);
        return false;
    }
};
