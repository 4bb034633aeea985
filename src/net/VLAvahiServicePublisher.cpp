#include "net/VLAvahiServicePublisher.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

struct VLAvahiServicePublisher::Callbacks
{
    static void clientChanged(AvahiClient *client, AvahiClientState state, void *data)
    {
        auto *self = static_cast<VLAvahiServicePublisher *>(data);
        switch (state) {
        case AVAHI_CLIENT_S_RUNNING:
            self->registerService(client);
            break;
        case AVAHI_CLIENT_S_COLLISION:
        case AVAHI_CLIENT_S_REGISTERING:
            // The host name changes: the service is registered again once the daemon runs.
            if (self->m_group)
                avahi_entry_group_reset(self->m_group);
            break;
        case AVAHI_CLIENT_CONNECTING:
        case AVAHI_CLIENT_FAILURE:
            // The daemon went away; its groups went with it. The client reconnects on its own
            // (it was made not to fail) and says RUNNING again.
            if (self->m_group) {
                avahi_entry_group_free(self->m_group);
                self->m_group = nullptr;
            }
            break;
        }
    }

    static void groupChanged(AvahiEntryGroup *group, AvahiEntryGroupState state, void *data)
    {
        auto *self = static_cast<VLAvahiServicePublisher *>(data);
        if (state != AVAHI_ENTRY_GROUP_COLLISION)
            return;
        // Another machine has the name: take the next one ("name #2") and try again.
        char *alternative = avahi_alternative_service_name(self->m_name.constData());
        self->m_name = alternative;
        avahi_free(alternative);
        avahi_entry_group_reset(group);
        self->registerService(avahi_entry_group_get_client(group));
    }
};

VLAvahiServicePublisher::~VLAvahiServicePublisher()
{
    unpublish();
}

bool VLAvahiServicePublisher::publish(const QString &type, const QString &name, quint16 port)
{
    unpublish();
    m_type = type.toUtf8();
    if (m_type.endsWith('.'))
        m_type.chop(1);
    m_name = name.toUtf8();
    m_port = port;
    m_poll = avahi_threaded_poll_new();
    if (!m_poll)
        return false;
    int error = 0;
    // The callback runs inside avahi_client_new already; the poll thread is not running yet, so
    // nothing else touches the members meanwhile.
    m_client = avahi_client_new(
        avahi_threaded_poll_get(m_poll), AVAHI_CLIENT_NO_FAIL, &Callbacks::clientChanged, this, &error);
    if (!m_client || avahi_threaded_poll_start(m_poll) < 0) {
        stopPoll();
        return false;
    }
    return true;
}

void VLAvahiServicePublisher::unpublish()
{
    stopPoll();
}

void VLAvahiServicePublisher::stopPoll()
{
    if (!m_poll)
        return;
    avahi_threaded_poll_stop(m_poll);
    // Freeing the client frees its groups and withdraws what they announced.
    if (m_client)
        avahi_client_free(m_client);
    m_client = nullptr;
    m_group = nullptr;
    avahi_threaded_poll_free(m_poll);
    m_poll = nullptr;
}

void VLAvahiServicePublisher::registerService(AvahiClient *client)
{
    if (!m_group)
        m_group = avahi_entry_group_new(client, &Callbacks::groupChanged, this);
    if (!m_group || !avahi_entry_group_is_empty(m_group))
        return;
    for (;;) {
        const int result = avahi_entry_group_add_service(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
            AvahiPublishFlags(0), m_name.constData(), m_type.constData(), nullptr, nullptr, m_port, nullptr);
        if (result == AVAHI_ERR_COLLISION) {
            char *alternative = avahi_alternative_service_name(m_name.constData());
            m_name = alternative;
            avahi_free(alternative);
            continue;
        }
        if (result >= 0)
            avahi_entry_group_commit(m_group);
        return;
    }
}
