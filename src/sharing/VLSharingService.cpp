/*
 * Holds the preference keys and the out-of-line destructor of the abstract sharing service.
 */
#include "sharing/VLSharingService.h"

const QString VLSharingService::sharedLibrariesKey = QStringLiteral("Shared Libraries Key");
const QString VLSharingService::sharingStateKey = QStringLiteral("Sharing State Key");

VLSharingService::~VLSharingService() = default;
