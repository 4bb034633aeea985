#pragma once

#include "app/VLLibraryQuery.h"

// A search for libraries whose results the test hands over, noting how often it was started and
// stopped.
class FakeLibraryQuery : public VLLibraryQuery
{
public:
    void startQuery() override
    {
        ++starts;
        gathering = true;
    }
    void stopQuery() override
    {
        if (gathering)
            ++stops;
        gathering = false;
    }
    bool isGathering() const override { return gathering; }

    void progress(const QList<VLLibraryResult> &results) { Q_EMIT gatheringProgressed(results); }
    void finish(const QList<VLLibraryResult> &results)
    {
        gathering = false;
        Q_EMIT gatheringFinished(results);
    }

    int starts = 0;
    int stops = 0;
    bool gathering = false;
};
