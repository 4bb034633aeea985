#include "export/VLExportCoverImagesController.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>

#include "document/VLDocument.h"
#include "export/writers/VLExportFolder.h"
#include "export/writers/VLExportImage.h"
#include "export/writers/VLImageNamer.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLInfoHeaderView.h"

namespace {

constexpr int margin = 20;
constexpr int headerHeight = 18;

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

const QString coverKeypath = QStringLiteral("largestImageAvailable");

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
    view->setFixedSize(view->sizeHint().expandedTo(QSize(400, 0)));
    setView(view);
}

void VLExportCoverImagesController::reset()
{
    m_formatPopUpButton->setCurrentIndex(0);
}

QByteArray VLExportCoverImagesController::extension() const
{
    const int index = m_formatPopUpButton->currentIndex();
    const FormatRow &row = index >= 0 && index < int(formatRows.size()) ? formatRows[size_t(index)] : formatRows[0];
    return QByteArray(row.extension);
}

bool VLExportCoverImagesController::exportToFile(const QString &path, QString *error)
{
    VLDocument *document = vlDocument();
    VLExportFolder folder(
        path, m_replacesExisting ? VLExportFolder::Existing::Replace : VLExportFolder::Existing::Refuse);
    if (document && folder.isValid()) {
        const QByteArray format = extension();
        VLImageNamer namer(document->itemCodeTypes());
        for (const QString &oid : oids()) {
            const VLItem *item = document->itemForOid(oid);
            if (!item)
                continue;
            const QImage image = VLExportImage::imageForItem(*item, coverKeypath);
            if (image.isNull())
                continue;
            const QString name = namer.nameFor(*item) + QLatin1Char('.') + QString::fromLatin1(format);
            if (!folder.writeImage(name, image, format))
                break;
        }
    }
    const bool written = document && folder.commit();
    if (!written && error)
        *error = folder.error();
    return written;
}
