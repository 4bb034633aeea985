#pragma once

#include "window/VLSmartListValueView.h"

class QLabel;
class VLImageView;

// Two ratings joined by "to". Once the user lets go of either, an upper rating below the lower
// one is raised to it, so the range is never empty.
class VLSmartListRangeRatingView : public VLSmartListValueView
{
    Q_OBJECT

public:
    explicit VLSmartListRangeRatingView(QWidget *parent = nullptr);

    VLImageView *fromRatingView() const { return m_fromRatingView; }
    QLabel *toField() const { return m_toField; }
    VLImageView *toRatingView() const { return m_toRatingView; }

    void handleFromValue(const QVariant &value);
    void handleToValue(const QVariant &value);

    void clear() override;
    std::optional<QVariantMap> rhsDictionary() const override;

private:
    void ratingWasSet(const QObject *ratingView);

    VLImageView *m_fromRatingView;
    QLabel *m_toField;
    VLImageView *m_toRatingView;
};
