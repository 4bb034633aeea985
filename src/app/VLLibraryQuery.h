#pragma once

#include <QList>
#include <QObject>

#include "app/VLLibraryResult.h"

// A search for the user's libraries that gathers in the background. While gathering it reports the
// results found since its last report; when gathering ends it reports every result once, most
// recently used first. Both reports arrive on the thread the query lives in, from its event loop.
class VLLibraryQuery : public QObject
{
    Q_OBJECT

public:
    explicit VLLibraryQuery(QObject *parent = nullptr);
    ~VLLibraryQuery() override;

    // Starts gathering afresh; a search still running is dropped first.
    virtual void startQuery() = 0;
    // Ends the search; nothing more is reported for it.
    virtual void stopQuery() = 0;
    virtual bool isGathering() const = 0;

Q_SIGNALS:
    void gatheringProgressed(const QList<VLLibraryResult> &newResults);
    void gatheringFinished(const QList<VLLibraryResult> &results);
};
