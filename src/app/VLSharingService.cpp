/*
 * Defines the service's destructor out of line, with the default behaviour.
 */
#include "app/VLSharingService.h"

VLSharingService::~VLSharingService() = default;
