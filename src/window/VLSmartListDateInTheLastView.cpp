/*
 * Shows and reads back the value of a date rule that reaches back from today: a number beside a
 * unit pop-up. VLSmartListEntryController puts defaults or stored values in through the handle
 * functions, and rhsDictionary() turns both widgets into rule text again. The pop-up shows
 * translated titles while rules hold untranslated keys, so the item index is what links the two.
 */
#include "window/VLSmartListDateInTheLastView.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include "model/VLSmartListRule.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLPopUpButton.h"
#include "window/VLSmartListFieldFormatter.h"

const QStringList &VLSmartListDateInTheLastView::timePeriodKeys()
{
    // The constructor fills the pop-up from this list and rhsDictionary() indexes the list with
    // the pop-up's selection, so both must keep the same order.
    static const QStringList keys {VLRulePeriod::days, VLRulePeriod::weeks, VLRulePeriod::months, VLRulePeriod::years};
    return keys;
}

VLSmartListDateInTheLastView::VLSmartListDateInTheLastView(QWidget *parent)
    : VLSmartListValueView(parent)
    , m_timePeriodTextField(new QLineEdit(this))
    , m_timePeriodPopUpButton(new VLPopUpButton(this))
{
    for (const QString &key : timePeriodKeys())
        m_timePeriodPopUpButton->addItem(VLLocalizedString(key));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_timePeriodTextField);
    layout->addWidget(m_timePeriodPopUpButton);
    layout->addStretch();
    watch(*m_timePeriodTextField);
    // activated comes only from the user's own choice, so setting the index in code announces
    // nothing.
    connect(m_timePeriodPopUpButton, &QComboBox::activated, this, &VLSmartListValueView::valueChanged);
}

void VLSmartListDateInTheLastView::handleNumberValue(const QVariant &value, bool override)
{
    // A default goes only into an empty field: a typed 5 stays when the default 1 arrives.
    if (!override && !m_timePeriodTextField->text().isEmpty())
        return;
    m_timePeriodTextField->setText(formatter().displayText(integerOfValue(value)));
}

void VLSmartListDateInTheLastView::handleTimePeriodValue(const QVariant &value, bool override)
{
    if (!override && m_timePeriodPopUpButton->currentIndex() >= 0)
        return;
    // "months" gives 2, no value gives 0 and an unknown key gives -1.
    const int index = value.isValid() ? int(timePeriodKeys().indexOf(value.toString())) : 0;
    // An unknown unit leaves the pop-up without a selection, as no item has that title.
    m_timePeriodPopUpButton->setCurrentIndex(index);
}

void VLSmartListDateInTheLastView::handleFormatter(const VLSmartListFieldFormatter &formatter)
{
    setFieldFormatter(formatter);
}

void VLSmartListDateInTheLastView::clear()
{
    m_timePeriodTextField->clear();
    m_timePeriodPopUpButton->setCurrentIndex(0);
}

std::optional<QVariantMap> VLSmartListDateInTheLastView::rhsDictionary() const
{
    if (type() != VLRuleType::date)
        return std::nullopt;
    const int index = m_timePeriodPopUpButton->currentIndex();
    // Without a selection the index is -1, for which value() yields an empty string where
    // operator[] would be out of bounds.
    return QVariantMap {{VLRuleKey::numberValue, storedText(*m_timePeriodTextField)},
        {VLRuleKey::timePeriodValue, timePeriodKeys().value(index)}};
}

bool VLSmartListDateInTheLastView::holdsStorableValue() const
{
    return fieldsHoldStorableValues();
}
