#pragma once

#include <QByteArray>
#include <QString>

#include "export/VLExportFormatController.h"

class QComboBox;
class VLInfoHeaderView;

// The "Cover Images" kind: the chosen items' covers as a folder of pictures in one format, each
// named after the item's code (VLCoverImagesWriter).
class VLExportCoverImagesController : public VLExportFormatController
{
    Q_OBJECT

public:
    struct Format
    {
        QByteArray extension;
        QString title;
    };

    explicit VLExportCoverImagesController(VLDocument &document);

    QString title() const override;
    QString selectorString() const override { return QStringLiteral("exportCoverImages"); }
    // TIFF again.
    void reset() override;
    // Refuses a destination that exists unless setReplacesExisting() was given.
    std::unique_ptr<VLExportWriter> writer() const override;

    // The extension of the chosen format: "tiff", "jpg" or "png".
    QByteArray extension() const;

    VLInfoHeaderView *headerView() const { return m_headerView; }
    QComboBox *formatPopUpButton() const { return m_formatPopUpButton; }

private:
    void buildView();

    VLInfoHeaderView *m_headerView = nullptr;
    QComboBox *m_formatPopUpButton = nullptr;
};
