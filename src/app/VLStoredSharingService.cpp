/*
 * Copies the stored sharing choices from the user defaults into members, on construction and again
 * at each call of the two loading methods.
 */
#include "app/VLStoredSharingService.h"

#include <QVariantList>

#include "app/VLAppDefaults.h"
#include "foundation/DataCategory.h"
#include "platform/VLUserDefaults.h"

VLStoredSharingService::VLStoredSharingService(VLUserDefaults &defaults)
    : m_defaults(defaults)
{
    loadSharedLibraries();
    processSharingStatus();
}

void VLStoredSharingService::loadSharedLibraries()
{
    m_sharedLibraryPaths.clear();
    for (const QVariant &bookmark : m_defaults.arrayForKey(VLAppDefaults::sharedLibrariesKey)) {
        const QUrl library = VLCategory::fileURLFromBookmark(bookmark.toByteArray());
        // A bookmark that yields no local file is skipped, and of two for the same path only the
        // first counts.
        if (library.isLocalFile() && !m_sharedLibraryPaths.contains(library.toLocalFile()))
            m_sharedLibraryPaths.append(library.toLocalFile());
    }
}

void VLStoredSharingService::processSharingStatus()
{
    m_sharingWanted = m_defaults.boolForKey(VLAppDefaults::sharingStateKey);
}
