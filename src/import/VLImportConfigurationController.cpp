/*
 * Shows the document's import sources as radio rows and turns the selected one into the command
 * that the sheet's owner reads through selectorString. The row list, the button ids and the source
 * list share one numbering, so makeRows rebuilds them together and reset must follow it. The
 * choice stays at -1 until select accepts an enabled row, and cancelling or rejecting the dialog
 * sets it back.
 */
#include "import/VLImportConfigurationController.h"

#include <QButtonGroup>
#include <QDialog>
#include <QHash>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/VLDocument.h"
#include "import/VLImportButtonBar.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLInfoHeaderView.h"
#include "window/VLSheetRegistry.h"

namespace {

const QString stringsTable = QStringLiteral("ConfigImport");
constexpr int sheetWidth = 360;
constexpr int headerHeight = 22;
constexpr int margin = 20;

} // namespace

VLImportConfigurationController::VLImportConfigurationController(VLDocument &document, QWidget *parent)
    : m_document(&document)
    , m_window(new QDialog(parent))
{
    // The order matters: makeRows inserts into the layout and button group that build creates, and
    // reset enables and checks the rows.
    build();
    makeRows();
    reset();
}

VLImportConfigurationController::~VLImportConfigurationController()
{
    // The parent widget may have destroyed the dialog already; the guarded pointer is then null
    // and the delete does nothing.
    delete m_window.data();
}

QString VLImportConfigurationController::sheetClassForOperation(const QString &operation)
{
    static const QHash<QString, QString> classes {
        {QStringLiteral("importItemsFromFile"), VLSheetRegistry::itemImportControllerName},
        {QStringLiteral("importItemsFromV1"), VLSheetRegistry::importV1ControllerName},
        {QStringLiteral("importItemsFromPD"), VLSheetRegistry::importPDControllerName},
        {QStringLiteral("importItemsFromBK"), VLSheetRegistry::importBKControllerName},
        {QStringLiteral("importItemsFromLM"), VLSheetRegistry::importLMControllerName},
    };
    // An operation without an entry gives an empty name, which reset looks up in the registry like
    // the others.
    return classes.value(operation);
}

void VLImportConfigurationController::setVlDocument(VLDocument *document)
{
    // The same document again keeps its rows and the current selection, and null leaves the sheet
    // with the document it has.
    if (!document || document == m_document)
        return;
    m_document = document;
    makeRows();
    reset();
}

void VLImportConfigurationController::build()
{
    m_window->setObjectName(VLSheetRegistry::importConfigurationControllerName);
    m_window->setWindowTitle(VLLocalizedString(QStringLiteral("Import Configuration"), stringsTable));
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(margin, margin, margin, margin);
    // The sheet is as tall as its rows need, no taller.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_headerView = new VLInfoHeaderView(m_window);
    m_headerView->setObjectName(QStringLiteral("headerView"));
    m_headerView->setTitle(VLLocalizedString(QStringLiteral("Import Configuration"), stringsTable));
    m_headerView->setFixedSize(sheetWidth - 2 * margin, headerHeight);
    layout->addWidget(m_headerView);

    m_radioButtonMatrix = new QButtonGroup(m_window);
    m_radioButtonMatrix->setExclusive(true);

    m_buttons = VLImportButtonBar::cancelAnd(
        VLLocalizedString(QStringLiteral("Select"), stringsTable), QStringLiteral("importButton"), m_window,
        [this] { cancel(); }, [this] { select(); });
    m_buttons->setFixedWidth(sheetWidth - 2 * margin);
    layout->addSpacing(8);
    layout->addWidget(m_buttons);
    // Escape and the window's close button reject the dialog without passing through cancel, so
    // the choice is dropped here too.
    QObject::connect(m_window, &QDialog::rejected, this, [this] { m_choice = -1; });
}

void VLImportConfigurationController::makeRows()
{
    for (QRadioButton *row : std::as_const(m_rows)) {
        m_radioButtonMatrix->removeButton(row);
        // A deleted widget leaves its layout by itself, so the header is again followed directly
        // by the spacing and the buttons.
        delete row;
    }
    m_rows.clear();
    m_sources = m_document ? m_document->importConfigurationArray() : QList<VLTransferAttributes::ImportSource>();
    auto *layout = static_cast<QVBoxLayout *>(m_window->layout());
    // Each row's id is its place in the document's list of sources, which the choice indexes.
    for (qsizetype tag = 0; tag < m_sources.size(); ++tag) {
        auto *row = new QRadioButton(VLLocalizedString(m_sources.at(tag).label, stringsTable), m_window);
        row->setObjectName(QStringLiteral("source%1").arg(tag));
        m_radioButtonMatrix->addButton(row, int(tag));
        // The header holds place 0, so row 0 goes in at 1 and row 2 at 3, each pushing the spacing
        // and the button bar further down.
        layout->insertWidget(int(1 + tag), row);
        m_rows.append(row);
    }
}

void VLImportConfigurationController::reset()
{
    const VLSheetRegistry &registry = VLSheetRegistry::shared();
    for (qsizetype tag = 0; tag < m_rows.size(); ++tag)
        m_rows.at(tag)->setEnabled(registry.isRegistered(sheetClassForOperation(m_sources.at(tag).operation)));
    // The first row is checked even when it is disabled; Select then finds no usable source and
    // ends the sheet as rejected.
    if (!m_rows.isEmpty())
        m_rows.first()->setChecked(true);
    m_choice = -1;
}

QString VLImportConfigurationController::selectorString() const
{
    // The choice is held against the current sources, so a number left from a longer list gives no
    // command: 2 is out of range for two sources.
    if (m_choice < 0 || m_choice >= m_sources.size())
        return {};
    return m_sources.at(m_choice).operation;
}

void VLImportConfigurationController::cancel()
{
    // Set before the dialog ends, because done emits signals whose receivers may ask for the
    // choice.
    m_choice = -1;
    m_window->done(QDialog::Rejected);
}

void VLImportConfigurationController::select()
{
    QAbstractButton *selected = m_radioButtonMatrix->checkedButton();
    // A source the program cannot open is never chosen, whatever was selected.
    m_choice = selected && selected->isEnabled() ? m_radioButtonMatrix->id(selected) : -1;
    // With no row checked or a disabled one, Select ends the sheet just as Cancel does.
    m_window->done(m_choice >= 0 ? QDialog::Accepted : QDialog::Rejected);
}
