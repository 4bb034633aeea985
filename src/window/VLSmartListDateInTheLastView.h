#pragma once

#include "window/VLSmartListValueView.h"

class QLineEdit;
class VLPopUpButton;

// A number and a unit of time ("days", "weeks", "months", "years"): how far back from today a
// date rule reaches.
class VLSmartListDateInTheLastView : public VLSmartListValueView
{
    Q_OBJECT

public:
    // The unit keys in the pop-up's order.
    static const QStringList &timePeriodKeys();

    explicit VLSmartListDateInTheLastView(QWidget *parent = nullptr);

    QLineEdit *timePeriodTextField() const { return m_timePeriodTextField; }
    VLPopUpButton *timePeriodPopUpButton() const { return m_timePeriodPopUpButton; }

    void handleNumberValue(const QVariant &value, bool override);
    // A unit key; none selects the first unit.
    void handleTimePeriodValue(const QVariant &value, bool override);
    void handleFormatter(const VLSmartListFieldFormatter &formatter);

    void clear() override;
    std::optional<QVariantMap> rhsDictionary() const override;
    bool holdsStorableValue() const override;

private:
    QLineEdit *m_timePeriodTextField;
    VLPopUpButton *m_timePeriodPopUpButton;
};
