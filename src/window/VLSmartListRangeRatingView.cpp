/*
 * Holds the value of a rating rule with a range, as two rating views with a label between them. A
 * rule's values come in through handleFromValue() and handleToValue(), and rhsDictionary() reads
 * the ratings back as number text. Ratings set with the mouse arrive as notifications, and
 * ratingWasSet() puts the two ends in order before announcing the change.
 */
#include "window/VLSmartListRangeRatingView.h"

#include <QHBoxLayout>
#include <QLabel>

#include "model/VLSmartListRule.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLImageView.h"

VLSmartListRangeRatingView::VLSmartListRangeRatingView(QWidget *parent)
    : VLSmartListValueView(parent)
    , m_fromRatingView(new VLImageView(this))
    , m_toField(new QLabel(VLLocalizedString(QStringLiteral("to")), this))
    , m_toRatingView(new VLImageView(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fitRatingView(*m_fromRatingView);
    fitRatingView(*m_toRatingView);
    layout->addWidget(m_fromRatingView);
    layout->addWidget(m_toField);
    layout->addWidget(m_toRatingView);
    layout->addStretch();
    // The rating view announces a rating set with the mouse once the button is released.
    VLNotificationCenter::defaultCenter().addObserver(QString::fromLatin1(VLImageViewUpdatedNotification), this,
        [this](const VLNotification &note) { ratingWasSet(note.object.value<QObject *>()); });
}

void VLSmartListRangeRatingView::handleFromValue(const QVariant &value)
{
    // The ends are not compared here: while a stored rule is being loaded, the upper rating is
    // still the cleared 0 when the lower one arrives.
    m_fromRatingView->setRating(integerOfValue(value));
}

void VLSmartListRangeRatingView::handleToValue(const QVariant &value)
{
    m_toRatingView->setRating(integerOfValue(value));
}

void VLSmartListRangeRatingView::clear()
{
    m_fromRatingView->setRating(0);
    m_toRatingView->setRating(0);
}

std::optional<QVariantMap> VLSmartListRangeRatingView::rhsDictionary() const
{
    if (type() != VLRuleType::rating)
        return std::nullopt;
    return QVariantMap {{VLRuleKey::fromValue, QString::number(m_fromRatingView->rating())},
        {VLRuleKey::toValue, QString::number(m_toRatingView->rating())}};
}

void VLSmartListRangeRatingView::ratingWasSet(const QObject *ratingView)
{
    // The notification centre is shared, so ratings set in other rating views arrive here too and
    // are passed over.
    if (ratingView != m_fromRatingView && ratingView != m_toRatingView)
        return;
    // The upper end always gives way: with 4 as the lower rating, choosing 2 as the upper one
    // turns it into 4.
    if (m_toRatingView->rating() < m_fromRatingView->rating())
        m_toRatingView->setRating(m_fromRatingView->rating());
    Q_EMIT valueChanged();
}
