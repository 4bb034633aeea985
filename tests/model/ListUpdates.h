/*
 * Subscribes to list updates on construction and appends the object of each notification, as text,
 * in arrival order.
 */
#pragma once

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>

#include "model/VLList.h"
#include "platform/VLNotificationCenter.h"

namespace VLTest {

// Records the oids posted with "VLListUpdated" while it lives.
class ListUpdates
{
public:
    ListUpdates()
    {
        // The handler captures this; the QObject member rules out copying, so the pointer keeps
        // naming the live recorder.
        VLNotificationCenter::defaultCenter().addObserver(
            VLList::listUpdatedNotification, &m_observer, [this](const VLNotification &notification) {
                EXPECT_TRUE(notification.userInfo.isEmpty());
                oids.append(notification.object.toString());
            });
    }

    QStringList oids;

private:
    QObject m_observer;
};

} // namespace VLTest
