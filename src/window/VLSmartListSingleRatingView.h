#pragma once

#include "window/VLSmartListValueView.h"

class VLImageView;

// One rating, 0 to 5 stars.
class VLSmartListSingleRatingView : public VLSmartListValueView
{
    Q_OBJECT

public:
    explicit VLSmartListSingleRatingView(QWidget *parent = nullptr);

    VLImageView *ratingView() const { return m_ratingView; }

    // The value's whole number (text or number); 0 for none.
    void handleValue(const QVariant &value);

    void clear() override;
    std::optional<QVariantMap> rhsDictionary() const override;

private:
    VLImageView *m_ratingView;
};
