/*
 * Edits one rating through a picture widget and reports it as a rule value when the type is
 * rating.
 */
#include "window/VLSmartListSingleRatingView.h"

#include <QHBoxLayout>

#include "model/VLSmartListRule.h"
#include "widgets/VLImageView.h"

VLSmartListSingleRatingView::VLSmartListSingleRatingView(QWidget *parent)
    : VLSmartListValueView(parent)
    , m_ratingView(new VLImageView(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    fitRatingView(*m_ratingView);
    layout->addWidget(m_ratingView);
    // The rating view has a fixed size, so the stretch takes up the spare width beside it.
    layout->addStretch();
}

void VLSmartListSingleRatingView::handleValue(const QVariant &value)
{
    m_ratingView->setRating(integerOfValue(value));
}

void VLSmartListSingleRatingView::clear()
{
    m_ratingView->setRating(0);
}

std::optional<QVariantMap> VLSmartListSingleRatingView::rhsDictionary() const
{
    if (type() != VLRuleType::rating)
        return std::nullopt;
    // Stored as text: a rating of 3 becomes "3", which integerOfValue() reads back as 3.
    return QVariantMap {{VLRuleKey::value, QString::number(m_ratingView->rating())}};
}
