#pragma once

#include <QStringList>

#include "sharing/VLSharingService.h"

class VLUserDefaults;

// The sharing service while nothing on this system can serve the phone app: it follows the stored
// choices (which libraries, on or off) so that they are there when sharing arrives, and never
// claims to share.
class VLStoredSharingService : public VLSharingService
{
public:
    explicit VLStoredSharingService(VLUserDefaults &defaults);

    bool isAvailable() const override { return false; }
    void loadSharedLibraries() override;
    void processSharingStatus() override;
    // There is nothing to export to.
    void prepareForSharing() override { }

    // The paths of the shared libraries that could be found, in the order they were chosen.
    QStringList sharedLibraryPaths() const { return m_sharedLibraryPaths; }
    // Whether the user wants sharing on, as last read.
    bool sharingWanted() const { return m_sharingWanted; }

private:
    VLUserDefaults &m_defaults;
    QStringList m_sharedLibraryPaths;
    bool m_sharingWanted = false;
};
