/*
 * Shows one list as a sidebar row with icon, editable name, share bar and count, and flashes the
 * icon when that list is updated. The constructor builds the widgets, the layout and a two-part
 * fade once; injectDocument then fills the row and may be called again to reuse it for another
 * list. Finished edits go to the injected document. Update notifications reach pingIcon, which
 * compares them with the stored list identifier and starts the fade.
 */
#include "widgets/VLListTableCellView.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "foundation/VLFont.h"
#include "foundation/VLNumberFormatter.h"
#include "model/VLList.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLListCellDocument.h"
#include "widgets/VLListCellLayout.h"
#include "widgets/VLListProgressView.h"
#include "widgets/VLListTextField.h"
#include "widgets/VLNamedColors.h"

namespace {

constexpr int defaultFlashMilliseconds = 700;
constexpr qreal dimmedOpacity = 0.2;
constexpr int iconSide = 27;

// The timing the system's views ease in and out with.
QEasingCurve easeInEaseOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The two control points mirror each other, so the curve starts as slowly as it ends; the
    // segment has to end at (1, 1) to cover the whole animation.
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

QVariantAnimation *fade(qreal from, qreal to, QObject *parent)
{
    auto *animation = new QVariantAnimation(parent);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(defaultFlashMilliseconds);
    animation->setEasingCurve(easeInEaseOut());
    return animation;
}

// One formatter for every row, made when the first row is filled.
const VLNumberFormatter &countFormatter()
{
    static const VLNumberFormatter formatter = [] {
        VLNumberFormatter made(QStringLiteral("#,##0;0;#,##0"));
        made.setMinimum(0);
        return made;
    }();
    return formatter;
}

} // namespace

// The opacity effect is built from the icon label and both fades from the flash group, so the
// class must declare those members first: C++ initialises in declaration order, not in the order
// of this list.
VLListTableCellView::VLListTableCellView(QWidget *parent)
    : QWidget(parent)
    , m_iconImageView(new QLabel(this))
    , m_nameTextField(new VLListTextField(this))
    , m_countTextField(new QLabel(this))
    , m_progressView(new VLListProgressView(this))
    , m_separatorView(new QWidget(this))
    , m_iconOpacity(new QGraphicsOpacityEffect(m_iconImageView))
    , m_flash(new QSequentialAnimationGroup(this))
    , m_fadeOut(fade(1, dimmedOpacity, m_flash))
    , m_fadeIn(fade(dimmedOpacity, 1, m_flash))
{
    m_iconImageView->setFixedSize(iconSide, iconSide);
    m_iconImageView->setScaledContents(true);
    m_iconOpacity->setOpacity(1);
    // The label takes ownership of the effect.
    m_iconImageView->setGraphicsEffect(m_iconOpacity);

    m_nameTextField->setFrame(false);
    // The name lies on the row, selected or not; only an editor of its own would be opaque.
    QPalette namePalette = m_nameTextField->palette();
    namePalette.setColor(QPalette::Base, Qt::transparent);
    m_nameTextField->setPalette(namePalette);
    m_nameTextField->setFont(VLFont::fontWithName(QStringLiteral("Helvetica-Bold"), 11));
    m_countTextField->setFont(VLFont::systemFontOfSize(9));
    m_countTextField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_progressView->setFixedHeight(7);
    auto *lower = new QHBoxLayout;
    lower->setSpacing(6);
    lower->addWidget(m_progressView, 1, Qt::AlignVCenter);
    lower->addWidget(m_countTextField);
    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(m_nameTextField);
    text->addLayout(lower);
    QColor separatorColor = VLNamedColors::color(VLNamedColors::Name::LightGray);
    separatorColor.setAlphaF(0.5f);
    VLListCellLayout::layOut(this, m_iconImageView, text, m_separatorView, separatorColor);

    // The group plays its animations in the order added, so the icon dims from 1 to 0.2 and then
    // returns, 700 milliseconds each way by default.
    m_flash->addAnimation(m_fadeOut);
    m_flash->addAnimation(m_fadeIn);
    // Both halves drive the same effect; they never compete because the group runs one at a time.
    for (QVariantAnimation *half : {m_fadeOut, m_fadeIn})
        connect(half, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_iconOpacity->setOpacity(value.toReal()); });
    connect(m_flash, &QAbstractAnimation::finished, this, [this] { m_isAnimating = false; });

    // Qt emits this on Return and on loss of focus. The document is checked because a row that has
    // not been filled has none to tell.
    connect(m_nameTextField, &QLineEdit::editingFinished, this, [this] {
        if (m_document)
            m_document->listTextFieldDidEndEditing(m_nameTextField);
    });
}

VLListTableCellView::~VLListTableCellView()
{
    // The registered callback captures this row, so it must be gone before the row is.
    VLNotificationCenter::defaultCenter().removeObserver(this);
}

QString VLListTableCellView::countText(quint64 count)
{
    return countFormatter().stringFromNumber(double(count));
}

qreal VLListTableCellView::iconOpacity() const
{
    return m_iconOpacity->opacity();
}

void VLListTableCellView::setFlashDuration(int milliseconds)
{
    // The time applies to each half: 100 makes a whole flash last 200.
    m_fadeOut->setDuration(milliseconds);
    m_fadeIn->setDuration(milliseconds);
}

void VLListTableCellView::injectDocument(VLListCellDocument *document, const QString &listIdentifier,
    const QImage &image, const QString &title, double percent, quint64 count, int index)
{
    // Only the pointer is kept, so the document must outlive its use here or be replaced by
    // another call.
    m_document = document;
    m_iconImageView->setPixmap(QPixmap::fromImage(image));
    m_listIdentifier = listIdentifier;
    m_nameTextField->setOriginalTitle(title);
    m_nameTextField->setIdx(index);
    // Setting text from code does not emit editingFinished, so filling a row is not reported as a
    // rename.
    m_nameTextField->setText(title);
    m_progressView->handlePercent(percent);
    m_countTextField->setText(countText(count));

    // A reused row watches only the list it shows now.
    VLNotificationCenter &center = VLNotificationCenter::defaultCenter();
    // Removing first keeps a refilled row from registering a second time.
    center.removeObserver(this);
    // The registration names no list, so pingIcon has to pick out the updates meant for this one.
    center.addObserver(
        VLList::listUpdatedNotification, this, [this](const VLNotification &notification) { pingIcon(notification); });
}

void VLListTableCellView::pingIcon(const VLNotification &notification)
{
    // Updates that arrive during a flash are dropped, not queued, so a burst of them gives one
    // flash instead of restarting it.
    if (m_isAnimating || notification.object.toString() != m_listIdentifier)
        return;
    // Set before the start because a flash of zero length can finish inside start(); set
    // afterwards, the flag would stay true and block later flashes.
    m_isAnimating = true;
    m_flash->start();
}
