#pragma once

#include <QDialog>
#include <QList>
#include <memory>
#include <optional>

#include "net/VLBluetoothChannel.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class VLBluetoothServiceDiscovery;

// "Select Bluetooth Scanner": lists every service the devices in reach offer, by device and
// service name, as the search finds them, and lets the person take one. The search starts with the
// dialog and stops when it closes. Accepted only with a service chosen.
class VLBluetoothScannerChooser : public QDialog
{
    Q_OBJECT

public:
    VLBluetoothScannerChooser(std::unique_ptr<VLBluetoothServiceDiscovery> discovery, QWidget *parent = nullptr);
    ~VLBluetoothScannerChooser() override;

    std::optional<VLBluetoothService> chosenService() const;
    QTreeWidget *servicesView() const { return m_servicesView; }
    QPushButton *selectButton() const { return m_selectButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QLabel *statusField() const { return m_statusField; }
    bool isSearching() const { return m_searching; }

    void done(int result) override;

private:
    void addService(const VLBluetoothService &service);
    void searchFinished();

    std::unique_ptr<VLBluetoothServiceDiscovery> m_discovery;
    QList<VLBluetoothService> m_services;
    bool m_searching = false;
    QLabel *m_statusField;
    QTreeWidget *m_servicesView;
    QPushButton *m_cancelButton;
    QPushButton *m_selectButton;
};
