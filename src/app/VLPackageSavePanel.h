#pragma once

#include <QString>
#include <functional>

class QWidget;

// Asks where a new library package goes. The chooser of a new library holds one, so that tests
// give the path instead of a person.
class VLPackageSavePanel
{
public:
    virtual ~VLPackageSavePanel() = default;

    // Asks on the window, without blocking, for a package path carrying the extension (without the
    // dot); `done` receives the path, or an empty one when the person cancels.
    virtual void begin(QWidget *window, const QString &extension, std::function<void(const QString &)> done) = 0;
};
