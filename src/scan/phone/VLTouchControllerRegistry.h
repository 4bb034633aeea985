#pragma once

#include <QObject>
#include <QPointer>
#include <map>
#include <memory>

#include "scan/phone/VLTouchController.h"

class VLDocument;
struct VLNotification;

// The phone scanning services of the open libraries. A library's service is made when its
// reception is first switched on and dropped, its server stopped, when the library closes.
// Reception is counted: the scan window (for its target) and multiple add each switch it on and
// off once, and the server runs while anyone wants it.
class VLTouchControllerRegistry : public QObject
{
    Q_OBJECT

public:
    static VLTouchControllerRegistry &shared();

    VLTouchControllerRegistry();
    ~VLTouchControllerRegistry() override;

    void beginReception(VLDocument &document);
    // Harmless for a library that has no reception on.
    void endReception(VLDocument &document);

    // The library's service, or nothing before its reception was first switched on.
    VLTouchController *touchController(const VLDocument &document) const;

private:
    struct Entry
    {
        int users = 0;
        std::unique_ptr<VLTouchController> controller;
    };

    void documentClosing(const VLNotification &notification);
    void drop(const QObject *document);

    std::map<const QObject *, Entry> m_entries;
};
