#pragma once

// The scan window and the Bluetooth scanner connection, as the library window calls them. The
// scan subsystem installs one in VLSheetRegistry; without it the commands that need it are off.
class VLScanServices
{
public:
    virtual ~VLScanServices() = default;

    // Each closes the scan window when it already shows that panel (camera, Bluetooth scanner,
    // typed code) and otherwise shows it with that panel.
    virtual void toggleVideoPanel() = 0;
    virtual void toggleBluetoothPanel() = 0;
    virtual void toggleCodePanel() = 0;
    // The computer has a Bluetooth host controller.
    virtual bool isBluetoothScanningAllowed() const = 0;
    // Lets the user choose a scanner's serial service; warns when none can be opened.
    virtual void selectBluetoothDevice() = 0;
};
