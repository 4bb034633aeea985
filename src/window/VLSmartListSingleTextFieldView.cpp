/*
 * Edits one value as text, while the base class fills, formats and checks the field registered in
 * the constructor. The type has to be set before a value is put in or read out, since it decides
 * how the text is converted.
 */
#include "window/VLSmartListSingleTextFieldView.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include "model/VLSmartListRule.h"
#include "window/VLSmartListFieldFormatter.h"

VLSmartListSingleTextFieldView::VLSmartListSingleTextFieldView(QWidget *parent)
    : VLSmartListValueView(parent)
    , m_textField(new QLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textField);
    watch(*m_textField);
}

void VLSmartListSingleTextFieldView::handleValue(const QVariant &value, bool override)
{
    // Qualified because the two-argument handleValue() here hides the base class's three-argument
    // one.
    VLSmartListValueView::handleValue(value, *m_textField, override);
}

void VLSmartListSingleTextFieldView::handleFormatter(const VLSmartListFieldFormatter &formatter)
{
    setFieldFormatter(formatter);
}

void VLSmartListSingleTextFieldView::clear()
{
    m_textField->clear();
}

std::optional<QVariantMap> VLSmartListSingleTextFieldView::rhsDictionary() const
{
    if (!writesTextFields())
        return std::nullopt;
    return QVariantMap {{VLRuleKey::value, storedText(*m_textField)}};
}

bool VLSmartListSingleTextFieldView::holdsStorableValue() const
{
    return fieldsHoldStorableValues();
}
