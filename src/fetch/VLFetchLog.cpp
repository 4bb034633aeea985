/*
 * Defines, once for the program, the category the header declares.
 */
#include "fetch/VLFetchLog.h"

Q_LOGGING_CATEGORY(vellumoFetch, "vellumo.fetch")
