/*
 * Builds the library's sidebar row from labels and a separator, and fills it on request. The
 * constructor sets only sizes, fonts and the shared layout; icon, name and subtitle stay empty
 * until injectSubtitle is called, which sets all three each time.
 */
#include "widgets/VLLibraryListTableCellView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "foundation/VLFont.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLListCellLayout.h"
#include "widgets/VLNamedColors.h"
#include "widgets/VLNamedImages.h"

namespace {

constexpr int iconSide = 27;

} // namespace

// The child widgets take this row as parent, so Qt deletes them with it.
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
    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(m_nameTextField);
    text->addWidget(m_countTextField);
    VLListCellLayout::layOut(
        this, m_iconImageView, text, m_separatorView, VLNamedColors::color(VLNamedColors::Name::LightGray));
}

void VLLibraryListTableCellView::injectSubtitle(const QString &subtitle)
{
    // The image is requested at the label's fixed size, 27 by 27, because the label is not told to
    // scale its contents.
    m_iconImageView->setPixmap(
        QPixmap::fromImage(VLNamedImages::image(QStringLiteral("iconLibrary"), QSize(iconSide, iconSide))));
    m_nameTextField->setText(VLLocalizedString(QStringLiteral("Library")));
    m_countTextField->setText(subtitle);
}
