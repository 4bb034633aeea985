/*
 * Declares a value view whose single field serves for text, numbers and dates, the type and the
 * formatter making the difference.
 */
#pragma once

#include "window/VLSmartListValueView.h"

class QLineEdit;

// One text field: text, a number or a date.
class VLSmartListSingleTextFieldView : public VLSmartListValueView
{
    Q_OBJECT

public:
    explicit VLSmartListSingleTextFieldView(QWidget *parent = nullptr);

    QLineEdit *textField() const { return m_textField; }

    // With override false, the value is used only if the field is empty.
    void handleValue(const QVariant &value, bool override);
    void handleFormatter(const VLSmartListFieldFormatter &formatter);

    void clear() override;
    std::optional<QVariantMap> rhsDictionary() const override;
    bool holdsStorableValue() const override;

private:
    QLineEdit *m_textField;
};
