/*
 * Offers a pop-up of picture formats and makes a VLCoverImagesWriter for the one chosen. The
 * pop-up is the only place the choice is held: reset() puts it back to the first row, and
 * extension() reads its index whenever a writer is made.
 */
#include "export/VLExportCoverImagesController.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>

#include "export/writers/VLCoverImagesWriter.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLInfoHeaderView.h"

namespace {

constexpr int margin = 20;
constexpr int headerHeight = 18;

// The extension goes to the writer, while the title is only a key for the localized text in the
// pop-up. Pop-up index and table index must agree.
struct FormatRow
{
    const char *extension;
    const char *title;
};

// The pop-up's items by index; any other index writes TIFF.
constexpr std::array<FormatRow, 3> formatRows {{
    {"tiff", "TIFF"},
    {"jpg", "JPEG"},
    {"png", "PNG"},
}};

} // namespace

VLExportCoverImagesController::VLExportCoverImagesController(VLDocument &document)
    : VLExportFormatController(document)
{
    buildView();
    reset();
}

QString VLExportCoverImagesController::title() const
{
    return VLLocalizedString(QStringLiteral("Cover Images"), QStringLiteral("ConfigExport"));
}

void VLExportCoverImagesController::buildView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("VLExportCoverImagesView"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(margin, 0, margin, margin);
    m_headerView = new VLInfoHeaderView(view);
    m_headerView->setTitle(VLLocalizedString(QStringLiteral("Format")));
    m_headerView->setFixedHeight(headerHeight);
    layout->addWidget(m_headerView);
    auto *line = new QHBoxLayout;
    m_formatPopUpButton = new QComboBox(view);
    for (const FormatRow &row : formatRows)
        m_formatPopUpButton->addItem(VLLocalizedString(QString::fromLatin1(row.title), QStringLiteral("ExportFile")));
    line->addWidget(m_formatPopUpButton);
    line->addStretch();
    layout->addLayout(line);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->activate();
    // The width is at least 400 and the height stays as the layout asks: a hint of 180 by 60
    // becomes 400 by 60, and one 520 wide stays 520.
    view->setFixedSize(view->sizeHint().expandedTo(QSize(400, 0)));
    setView(view);
}

void VLExportCoverImagesController::reset()
{
    m_formatPopUpButton->setCurrentIndex(0);
}

// An empty pop-up has index -1, which falls back to the first row; index 1 gives "jpg".
QByteArray VLExportCoverImagesController::extension() const
{
    const int index = m_formatPopUpButton->currentIndex();
    const FormatRow &row = index >= 0 && index < int(formatRows.size()) ? formatRows[size_t(index)] : formatRows[0];
    return QByteArray(row.extension);
}

std::unique_ptr<VLExportWriter> VLExportCoverImagesController::writer() const
{
    // The flag is read now, so setReplacesExisting() has to be called before the writer is made.
    return std::make_unique<VLCoverImagesWriter>(
        extension(), replacesExisting() ? VLExportFolder::Existing::Replace : VLExportFolder::Existing::Refuse);
}
