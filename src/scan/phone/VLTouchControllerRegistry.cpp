/*
 * Runs one phone scanning server per library, on with its first user and off with its last.
 * beginReception makes the entry and counts up, endReception counts down but keeps the entry, and
 * drop removes it when the library closes or is destroyed. Each beginReception needs one matching
 * endReception.
 */
#include "scan/phone/VLTouchControllerRegistry.h"

#include "document/VLDocument.h"
#include "platform/VLNotificationCenter.h"

VLTouchControllerRegistry &VLTouchControllerRegistry::shared()
{
    static VLTouchControllerRegistry registry;
    return registry;
}

VLTouchControllerRegistry::VLTouchControllerRegistry()
{
    VLNotificationCenter::defaultCenter().addObserver(VLDocument::documentClosingNotification, this,
        [this](const VLNotification &notification) { documentClosing(notification); });
}

VLTouchControllerRegistry::~VLTouchControllerRegistry() = default;

void VLTouchControllerRegistry::beginReception(VLDocument &document)
{
    auto [place, made] = m_entries.try_emplace(&document);
    Entry &entry = place->second;
    if (made) {
        entry.controller = std::make_unique<VLTouchController>(&document);
        // A library destroyed without closing first takes its service along all the same.
        connect(&document, &QObject::destroyed, this, [this](QObject *gone) { drop(gone); });
    }
    // Starting again would republish the server under a new name, so a second user just raises the
    // count: 0 to 1 starts it, 1 to 2 leaves it running.
    if (++entry.users == 1)
        entry.controller->startScanChecking();
}

void VLTouchControllerRegistry::endReception(VLDocument &document)
{
    // Without the zero check an extra call would leave -1, and the next beginReception, reaching
    // 0, would start nothing.
    const auto place = m_entries.find(&document);
    if (place == m_entries.end() || place->second.users == 0)
        return;
    if (--place->second.users == 0)
        place->second.controller->stopScanChecking();
}

VLTouchController *VLTouchControllerRegistry::touchController(const VLDocument &document) const
{
    const auto place = m_entries.find(&document);
    return place == m_entries.end() ? nullptr : place->second.controller.get();
}

void VLTouchControllerRegistry::documentClosing(const VLNotification &notification)
{
    drop(notification.object.value<QObject *>());
}

void VLTouchControllerRegistry::drop(const QObject *document)
{
    const auto place = m_entries.find(document);
    if (place == m_entries.end())
        return;
    // The service's destruction stops its server.
    const std::unique_ptr<VLTouchController> controller = std::move(place->second.controller);
    m_entries.erase(place);
    // A library switched on again after closing gets a new entry and connection, so the old
    // connection goes with the old entry.
    if (QObject *object = const_cast<QObject *>(document))
        disconnect(object, nullptr, this, nullptr);
}
