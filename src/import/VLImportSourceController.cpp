/*
 * Runs an import sheet from its first count to the closing of its dialog, leaving the source
 * itself to subclasses. reset() reaches countItems() through recount(); importItems() then calls
 * readRecords(), landRecords() and makeLists() in that order. The count sets the range of the bar,
 * so counting comes before importing. The constructor calls none of these virtual functions, as
 * the subclass does not exist yet at that point.
 */
#include "import/VLImportSourceController.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "document/VLDocument.h"
#include "import/VLImportButtonBar.h"
#include "import/VLImportFileChooser.h"
#include "import/VLImportSheets.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLInfoHeaderView.h"

namespace {

constexpr int sheetWidth = 420;
constexpr int headerHeight = 22;
constexpr int margin = 20;

} // namespace

VLImportSourceController::VLImportSourceController(
    VLDocument &document, QWidget *parent, const QString &className, const QString &sourceName)
    : m_document(&document)
    , m_window(new QDialog(parent))
{
    build(className, sourceName);
}

VLImportSourceController::~VLImportSourceController()
{
    // The dialog's parent may have deleted it already; the guarded pointer is null then, and
    // deleting null does nothing.
    delete m_window.data();
}

void VLImportSourceController::setVlDocument(VLDocument *document)
{
    // A null document is ignored and the sheet keeps the one it has.
    if (document)
        m_document = document;
}

void VLImportSourceController::build(const QString &className, const QString &sourceName)
{
    m_window->setObjectName(className);
    // Both parts go into one arg() call, so a placeholder inside a translated name is not replaced
    // in its turn.
    const QString title = VLLocalizedString(QStringLiteral("%1: %2"))
                              .arg(VLLocalizedString(QStringLiteral("Import From"), VLImportSheets::stringsTable),
                                  VLLocalizedString(sourceName, VLImportSheets::stringsTable));
    m_window->setWindowTitle(title);
    auto *layout = m_layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(margin, margin, margin, margin);
    // The dialog follows the size its content asks for, so it grows when a subclass adds widgets.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_headerView = new VLInfoHeaderView(m_window);
    m_headerView->setObjectName(QStringLiteral("headerView"));
    m_headerView->setTitle(title);
    // The margins on both sides come off the width: 420 - 2 * 20 leaves 380.
    m_headerView->setFixedSize(sheetWidth - 2 * margin, headerHeight);
    layout->addWidget(m_headerView);

    m_itemCountField = new QLabel(m_window);
    m_itemCountField->setObjectName(QStringLiteral("itemCountField"));
    layout->addWidget(m_itemCountField);

    m_progressIndicator = new QProgressBar(m_window);
    m_progressIndicator->setObjectName(QStringLiteral("progressIndicator"));
    m_progressIndicator->setTextVisible(false);
    layout->addWidget(m_progressIndicator);

    m_buttons = VLImportButtonBar::cancelAnd(
        VLLocalizedString(QStringLiteral("Import"), VLImportSheets::stringsTable), QStringLiteral("importButton"),
        m_window, [this] { cancel(); }, [this] { importItems(); });
    m_buttons->setFixedWidth(sheetWidth - 2 * margin);
    layout->addSpacing(8);
    layout->addWidget(m_buttons);
}

void VLImportSourceController::addFolderChoice()
{
    auto *choose
        = new QPushButton(VLLocalizedString(QStringLiteral("Choose…"), VLImportSheets::stringsTable), m_window);
    choose->setObjectName(QStringLiteral("chooseButton"));
    // A push button in a dialog is auto-default unless told otherwise, and Return could then press
    // this one.
    choose->setAutoDefault(false);
    m_folderChooser = VLImportFileChooser::make();
    QObject::connect(choose, &QPushButton::clicked, this, [this] {
        // The answer may arrive after the sheet is gone, so the callback holds a guarded pointer
        // instead of relying on this.
        m_folderChooser->chooseFolder(m_window, [self = QPointer<VLImportSourceController>(this)](const QString &path) {
            if (!self)
                return;
            // The subclass has to know the folder before reset() counts again.
            self->folderChosen(path);
            self->reset();
        });
    });
    m_layout->insertWidget(m_layout->indexOf(m_progressIndicator) + 1, choose, 0, Qt::AlignLeft);
}

void VLImportSourceController::reset()
{
    recount();
}

void VLImportSourceController::recount()
{
    m_itemCount = countItems();
    m_itemIndex = 0;
    m_itemCountField->setText(m_document ? m_document->itemDescriptionStringForCount(m_itemCount) : QString());
    m_progressIndicator->setRange(0, 1);
    m_progressIndicator->setValue(0);
}

void VLImportSourceController::importItems()
{
    if (!m_document)
        return;
    Reading reading = readRecords();
    if (!reading.failure.isEmpty()) {
        showFailure(reading.failure);
        return;
    }
    // A bar with no steps would show as busy; one step at least keeps it a bar.
    m_progressIndicator->setRange(0, int(std::clamp<qint64>(m_itemCount, 1, std::numeric_limits<int>::max())));
    VLImportLanding landing(*m_document);
    landing.setOwnsEveryItem(ownsEveryItem());
    // The handler gets a running total, which advanceProgress() sets rather than adds.
    landing.setProgressHandler([this](qsizetype landed) { advanceProgress(landed); });
    landRecords(landing, reading.records);
    // The callback refers to the local landing, so it may only be called before this function
    // returns.
    landing.finish([this, &landing] { makeLists(landing.landedItems()); });
    m_window->done(QDialog::Accepted);
}

void VLImportSourceController::landRecords(VLImportLanding &landing, QList<Record> &records)
{
    for (Record &record : records) {
        landing.landRecord(record.attributes, record.cover);
        // Emptying each record once it has landed lets go of its data during the import instead of
        // at its end.
        record = {};
    }
}

// The header has index 0 in the layout, so the first source widget goes to 1 and the second to 2,
// and the count label moves down each time.
void VLImportSourceController::addSourceWidget(QWidget *widget)
{
    // After the header and the source's widgets before it.
    static_cast<QVBoxLayout *>(m_window->layout())->insertWidget(1 + m_sourceWidgets++, widget);
}

void VLImportSourceController::showCountText(const QString &text)
{
    m_itemCountField->setText(text);
}

void VLImportSourceController::setImportEnabled(bool enabled)
{
    m_buttons->rightButton()->setEnabled(enabled);
}

// Takes the total reached, not an increment. Only the bar is capped at its maximum; m_itemIndex
// keeps the full number, so makeLists() can go on counting from itemIndex().
void VLImportSourceController::advanceProgress(qint64 steps)
{
    m_itemIndex = steps;
    m_progressIndicator->setValue(int(std::min<qint64>(steps, m_progressIndicator->maximum())));
    // The import holds the event loop until it ends, so the bar is drawn here and now.
    m_progressIndicator->repaint();
}

void VLImportSourceController::cancel()
{
    m_window->done(QDialog::Rejected);
}

void VLImportSourceController::showFailure(const QString &message)
{
    VLImportSheets::showWarning(m_window,
        VLLocalizedString(QStringLiteral("The items cannot be imported."), VLImportSheets::stringsTable), message);
}
