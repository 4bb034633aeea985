#include "VLLibraryListTableCellView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "foundation/VLFont.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLNamedColors.h"
#include "widgets/VLNamedImages.h"

namespace {

constexpr int iconSide = 27;

} // namespace

VLLibraryListTableCellView::VLLibraryListTableCellView(QWidget *parent)
    : QWidget(parent)
    , m_iconImageView(new QLabel(this))
    , m_nameTextField(new QLabel(this))
    , m_countTextField(new QLabel(this))
    , m_separatorView(new QWidget(this))
{
    m_iconImageView->setFixedSize(iconSide, iconSide);
    m_nameTextField->setFont(VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), 11));
    m_countTextField->setFont(VLFont::systemFontOfSize(9));
    m_separatorView->setFixedHeight(1);
    m_separatorView->setAutoFillBackground(true);
    QPalette separatorPalette = m_separatorView->palette();
    separatorPalette.setColor(QPalette::Window, VLNamedColors::color(VLNamedColors::Name::LightGray));
    m_separatorView->setPalette(separatorPalette);

    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(m_nameTextField);
    text->addWidget(m_countTextField);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(3, 2, 6, 2);
    row->addWidget(m_iconImageView, 0, Qt::AlignVCenter);
    row->addLayout(text, 1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(row, 1);
    outer->addWidget(m_separatorView);
}

void VLLibraryListTableCellView::injectSubtitle(const QString &subtitle)
{
    m_iconImageView->setPixmap(
        QPixmap::fromImage(VLNamedImages::image(QStringLiteral("iconLibrary"), QSize(iconSide, iconSide))));
    m_nameTextField->setText(VLLocalizedString(QStringLiteral("Library")));
    m_countTextField->setText(subtitle);
}
