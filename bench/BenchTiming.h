#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <functional>

// The fastest of a few runs of the work, in milliseconds.
inline double fastestMilliseconds(const std::function<void()> &work, int runs = 5)
{
    double best = 1e300;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}
