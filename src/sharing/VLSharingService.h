#pragma once

#include <QString>

// What the preferences ask of the service that shares libraries with the phone app. The service
// reads its choices from the user defaults ("Shared Libraries Key", "Sharing State Key"), which the
// preferences write before each call.
class VLSharingService
{
public:
    static const QString sharedLibrariesKey;
    static const QString sharingStateKey;

    virtual ~VLSharingService();

    // Whether this service can share libraries at all; the preferences say so when it cannot.
    virtual bool isAvailable() const = 0;
    // Rebuilds the list of shared libraries from the stored bookmarks; those that lead nowhere are
    // skipped.
    virtual void loadSharedLibraries() = 0;
    // Starts sharing when the stored state is on, stops it when off.
    virtual void processSharingStatus() = 0;
    // Exports every shared library that has no export yet.
    virtual void prepareForSharing() = 0;
};
