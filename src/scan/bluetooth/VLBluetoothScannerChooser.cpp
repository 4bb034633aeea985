/*
 * Shows the services a search finds and gives back the selected one. The constructor builds the
 * dialog and starts the search; addService() then adds a row per new service, and searchFinished()
 * settles the status text. Row n of the view stands for entry n of m_services, and chosenService()
 * relies on this. Closing by any button goes through done(), which ends a search still running.
 */
#include "scan/bluetooth/VLBluetoothScannerChooser.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "net/VLBluetoothServiceDiscovery.h"
#include "platform/VLLocalizedString.h"

namespace {

constexpr QSize chooserSize(460, 320);

} // namespace

VLBluetoothScannerChooser::VLBluetoothScannerChooser(
    std::unique_ptr<VLBluetoothServiceDiscovery> discovery, QWidget *parent)
    : QDialog(parent)
    , m_discovery(std::move(discovery))
    , m_statusField(new QLabel(this))
    , m_servicesView(new QTreeWidget(this))
    , m_cancelButton(new QPushButton(VLLocalizedString(QStringLiteral("Cancel")), this))
    , m_selectButton(new QPushButton(VLLocalizedString(QStringLiteral("Select")), this))
{
    setObjectName(QStringLiteral("bluetoothScannerChooser"));
    setWindowTitle(VLLocalizedString(QStringLiteral("Select Bluetooth Scanner")));
    // Window modality needs a parent to block; without one the whole application is blocked.
    setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    m_statusField->setObjectName(QStringLiteral("statusField"));
    m_servicesView->setObjectName(QStringLiteral("servicesView"));
    m_servicesView->setColumnCount(2);
    m_servicesView->setHeaderLabels(
        {VLLocalizedString(QStringLiteral("Device")), VLLocalizedString(QStringLiteral("Service"))});
    m_servicesView->setRootIsDecorated(false);
    m_servicesView->header()->resizeSection(0, 200);
    m_selectButton->setObjectName(QStringLiteral("selectButton"));
    m_selectButton->setDefault(true);
    // Stays off until a row is selected, so the default button cannot accept an empty choice.
    m_selectButton->setEnabled(false);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_cancelButton, QDialogButtonBox::RejectRole);
    buttons->addButton(m_selectButton, QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_servicesView, &QTreeWidget::itemSelectionChanged, this,
        [this] { m_selectButton->setEnabled(chosenService().has_value()); });
    // A double click does not pass through the Select button, so it tests the choice itself.
    connect(m_servicesView, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (chosenService())
            accept();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_statusField);
    layout->addWidget(m_servicesView, 1);
    layout->addWidget(buttons);
    resize(chooserSize);

    // Without a search the dialog still opens, but its list stays empty and only cancelling is
    // possible.
    if (!m_discovery) {
        m_statusField->setText(VLLocalizedString(QStringLiteral("No Bluetooth services found.")));
        return;
    }
    // The flag and the connections come before start(), so that results or an end reported inside
    // that call are handled and the flag is not set again afterwards.
    m_searching = true;
    m_statusField->setText(VLLocalizedString(QStringLiteral("Searching…")));
    connect(m_discovery.get(), &VLBluetoothServiceDiscovery::serviceDiscovered, this,
        &VLBluetoothScannerChooser::addService);
    connect(m_discovery.get(), &VLBluetoothServiceDiscovery::finished, this,
        &VLBluetoothScannerChooser::searchFinished);
    m_discovery->start();
}

VLBluetoothScannerChooser::~VLBluetoothScannerChooser()
{
    if (m_discovery) {
        // Disconnected before stopping, so that a last signal does not reach a dialog being
        // destroyed.
        m_discovery->disconnect(this);
        m_discovery->stop();
    }
}

std::optional<VLBluetoothService> VLBluetoothScannerChooser::chosenService() const
{
    const QList<QTreeWidgetItem *> selected = m_servicesView->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    const int index = m_servicesView->indexOfTopLevelItem(selected.first());
    // An index outside the list gives no service rather than a read past its end.
    if (index < 0 || index >= m_services.size())
        return std::nullopt;
    return m_services.at(index);
}

void VLBluetoothScannerChooser::addService(const VLBluetoothService &service)
{
    // A device answers again for each protocol it offers a service through.
    if (m_services.contains(service))
        return;
    m_services.append(service);
    const QString device = service.deviceName.isEmpty() ? service.deviceAddress : service.deviceName;
    // Giving the view as parent appends the row at the end, which keeps it level with the entry
    // just added to m_services. Sorting the view would break that match.
    auto *item = new QTreeWidgetItem(m_servicesView, {device, service.serviceName});
    item->setToolTip(0, service.deviceAddress);
}

void VLBluetoothScannerChooser::searchFinished()
{
    m_searching = false;
    // Once something was found the rows speak for themselves, and the status is emptied.
    m_statusField->setText(m_services.isEmpty() ? VLLocalizedString(QStringLiteral("No Bluetooth services found."))
                                                : QString());
}

// QDialog sends both accept() and reject() through here, so one place stops the search before the
// dialog reports its result. A finished() signal caused by stop() does no harm: searchFinished()
// only sets the flag and the text.
void VLBluetoothScannerChooser::done(int result)
{
    if (m_discovery && m_searching) {
        m_discovery->stop();
        m_searching = false;
    }
    QDialog::done(result);
}
