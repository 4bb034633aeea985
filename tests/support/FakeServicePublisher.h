#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "net/VLServicePublisher.h"
#include "net/VLWebServer.h"

namespace VLTest {

// Stands in for the network's service discovery: what was published and withdrawn is written down
// in order, for every server started while it is installed.
class FakeServicePublisher : public VLServicePublisher
{
public:
    struct Event
    {
        bool published = false; // false: withdrawn
        QString type;
        QString name;
        quint16 port = 0;
    };

    // Makes every server started from now on publish through a fake; the log starts empty.
    static void install()
    {
        log().clear();
        VLWebServer::setPublisherFactory([] { return std::make_unique<FakeServicePublisher>(); });
    }
    static QList<Event> &log()
    {
        static QList<Event> events;
        return events;
    }

    bool publish(const QString &type, const QString &name, quint16 port) override
    {
        m_type = type;
        m_name = name;
        m_port = port;
        log().append({true, type, name, port});
        return true;
    }
    void unpublish() override
    {
        if (m_port)
            log().append({false, m_type, m_name, m_port});
        m_port = 0;
    }

private:
    QString m_type;
    QString m_name;
    quint16 m_port = 0;
};

} // namespace VLTest
