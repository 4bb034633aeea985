/*
 * Declares a value view that edits a range's two ends as text, each end filled on its own and both
 * written together.
 */
#pragma once

#include "window/VLSmartListValueView.h"

class QLabel;
class QLineEdit;

// Two text fields joined by "to": the ends of a range of numbers or dates.
class VLSmartListRangeTextFieldView : public VLSmartListValueView
{
    Q_OBJECT

public:
    explicit VLSmartListRangeTextFieldView(QWidget *parent = nullptr);

    QLineEdit *fromTextField() const { return m_fromTextField; }
    QLabel *toField() const { return m_toField; }
    QLineEdit *toTextField() const { return m_toTextField; }

    // With override false, an end that already holds text keeps it.
    void handleFromValue(const QVariant &value, bool override);
    void handleToValue(const QVariant &value, bool override);
    void handleFormatter(const VLSmartListFieldFormatter &formatter);

    void clear() override;
    std::optional<QVariantMap> rhsDictionary() const override;
    bool holdsStorableValue() const override;

private:
    // All three are children of this view, which deletes them.
    QLineEdit *m_fromTextField;
    QLabel *m_toField;
    QLineEdit *m_toTextField;
};
