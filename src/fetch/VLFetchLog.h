#pragma once

#include <QLoggingCategory>

// The "vellumo.fetch" log: why a fetch gave up or a page failed (site, page, reason). Addresses
// appear without their query, so that no key or signature reaches the log.
Q_DECLARE_LOGGING_CATEGORY(vellumoFetch)
