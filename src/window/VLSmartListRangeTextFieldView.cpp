/*
 * Holds the two ends of a range as text and reports them as a rule's from and to values. The
 * constructor registers both fields with watch(), and the formatter, the marking and the
 * storability check in the base class reach just the registered fields. Filling and reading both
 * depend on the type, so setType() belongs before the two value handlers and rhsDictionary().
 */
#include "window/VLSmartListRangeTextFieldView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "model/VLSmartListRule.h"
#include "platform/VLLocalizedString.h"

VLSmartListRangeTextFieldView::VLSmartListRangeTextFieldView(QWidget *parent)
    : VLSmartListValueView(parent)
    , m_fromTextField(new QLineEdit(this))
    , m_toField(new QLabel(VLLocalizedString(QStringLiteral("to")), this))
    , m_toTextField(new QLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_fromTextField);
    layout->addWidget(m_toField);
    layout->addWidget(m_toTextField);
    watch(*m_fromTextField);
    watch(*m_toTextField);
}

void VLSmartListRangeTextFieldView::handleFromValue(const QVariant &value, bool override)
{
    handleValue(value, *m_fromTextField, override);
}

void VLSmartListRangeTextFieldView::handleToValue(const QVariant &value, bool override)
{
    handleValue(value, *m_toTextField, override);
}

void VLSmartListRangeTextFieldView::handleFormatter(const VLSmartListFieldFormatter &formatter)
{
    setFieldFormatter(formatter);
}

void VLSmartListRangeTextFieldView::clear()
{
    m_fromTextField->clear();
    m_toTextField->clear();
}

std::optional<QVariantMap> VLSmartListRangeTextFieldView::rhsDictionary() const
{
    // A type that text fields do not write yields no dictionary at all, which differs from one
    // holding two empty texts.
    if (!writesTextFields())
        return std::nullopt;
    return QVariantMap {
        {VLRuleKey::fromValue, storedText(*m_fromTextField)}, {VLRuleKey::toValue, storedText(*m_toTextField)}};
}

bool VLSmartListRangeTextFieldView::holdsStorableValue() const
{
    return fieldsHoldStorableValues();
}
