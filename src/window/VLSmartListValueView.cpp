/*
 * Moves rule values between their stored form and the text fields of a row. A derived view
 * registers its fields with watch() once; from then on a new formatter reaches them all, each text
 * change is checked and passed on as valueChanged(), and fieldsHoldStorableValues() looks at the
 * same list. The type picks the conversion: plain text bypasses the formatter on the way in and
 * out, while numbers and dates go through it both ways.
 */
#include "window/VLSmartListValueView.h"

#include <QLineEdit>
#include <QLocale>
#include <algorithm>

#include "model/VLSmartListRule.h"
#include "widgets/VLImageView.h"
#include "window/VLSmartListFieldFormatter.h"

VLSmartListValueView::VLSmartListValueView(QWidget *parent)
    : QWidget(parent)
    , m_formatter(std::make_shared<VLSmartListFieldFormatter>())
{
}

void VLSmartListValueView::handleValue(const QVariant &value, QLineEdit &field, bool override) const
{
    if (!override && !field.text().isEmpty())
        return;
    if (!value.isValid() || value.isNull()) {
        field.clear();
        return;
    }
    // Any other type leaves the field as it is, whereas a missing value has already emptied it
    // above.
    static const QStringList known {VLRuleType::text, VLRuleType::integer, VLRuleType::floating, VLRuleType::date};
    if (!known.contains(m_type))
        return;
    field.setText(m_type == VLRuleType::text ? value.toString() : m_formatter->displayText(value));
}

void VLSmartListValueView::setFieldFormatter(const VLSmartListFieldFormatter &formatter)
{
    *m_formatter = formatter;
    // The shared formatter is replaced before this loop because markField() tests against that
    // one, not against the argument.
    for (QLineEdit *field : std::as_const(m_fields)) {
        formatter.applyTo(*field);
        markField(*field);
    }
}

void VLSmartListValueView::watch(QLineEdit &field)
{
    m_fields.append(&field);
    // textChanged also fires for setText() and clear(), so a field filled by code is marked too.
    connect(&field, &QLineEdit::textChanged, this, [this, &field] {
        markField(field);
        Q_EMIT valueChanged();
    });
}

bool VLSmartListValueView::writesTextFields() const
{
    static const QStringList written {
        VLRuleType::text, VLRuleType::integer, VLRuleType::floating, VLRuleType::rating, VLRuleType::date};
    return written.contains(m_type);
}

QString VLSmartListValueView::storedText(const QLineEdit &field) const
{
    if (m_type == VLRuleType::text || m_type == VLRuleType::rating)
        return field.text();
    return m_formatter->storedText(field.text());
}

bool VLSmartListValueView::fieldsHoldStorableValues() const
{
    return std::all_of(m_fields.cbegin(), m_fields.cend(),
        [this](const QLineEdit *field) { return m_formatter->accepts(field->text()); });
}

void VLSmartListValueView::markField(QLineEdit &field) const
{
    // A field that cannot be stored is tinted so the user sees why Save stays disabled.
    const bool storable = m_formatter->accepts(field.text());
    field.setProperty("unstorable", !storable);
    field.setStyleSheet(storable ? QString() : QStringLiteral("QLineEdit { background: #ffd6d6; }"));
}

qint64 VLSmartListValueView::integerOfValue(const QVariant &value)
{
    bool ok = false;
    // Read as a double and later cut towards zero, so "3.7" gives 3. The C locale keeps the point
    // as the decimal sign whatever the user's language.
    const double number = value.typeId() == QMetaType::QString ? QLocale::c().toDouble(value.toString().trimmed(), &ok)
                                                               : value.toDouble(&ok);
    return ok ? qint64(number) : 0;
}

void VLSmartListValueView::fitRatingView(VLImageView &ratingView)
{
    // Sizes are device-independent: a 160 by 32 picture with a pixel ratio of 2 gives 80 by 16.
    const QImage picture = ratingView.images().value(0);
    ratingView.setFixedSize(picture.isNull() ? QSize(80, 16) : picture.deviceIndependentSize().toSize());
}
