#pragma once

#include <QString>

class VLDocument;

// Posted on the Bluetooth scanner's connection with a scanned code: userInfo "code" and
// "validationCode", the text the scanner wants back once the code was received.
inline constexpr char VLBluetoothScanCompleteNotification[] = "VLBluetoothScanComplete";
// Posted by the phone service with a code the phone sent: userInfo "code". It may be posted on the
// service's own thread.
inline constexpr char VLTouchScanCompleteNotification[] = "VLTouchScanComplete";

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

    // --- For a sheet that gathers codes (multiple add) -------------------------------------------
    // The scanner connection and the library's phone service are shared and counted: each begin
    // is answered by one end, and a connection or service runs (reconnecting as it is set to)
    // while anyone uses it. While a sheet uses the scanner, the codes it posts are the sheet's
    // alone: the scan window leaves them, so that each is taken and acknowledged once.
    virtual void beginScannerUse() {}
    virtual void endScannerUse() {}
    // Tells the scanner that the code of this validation code arrived, taken or refused.
    virtual void acknowledgeScannedCode(const QString &validationCode) { (void)validationCode; }
    virtual void beginPhoneReception(VLDocument &document) { (void)document; }
    virtual void endPhoneReception(VLDocument &document) { (void)document; }
};
