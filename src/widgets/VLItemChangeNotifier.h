#pragma once

#include <QObject>

// What an item source emits when it shows another item or when the shown item's values change.
class VLItemChangeNotifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void itemChanged();
};
