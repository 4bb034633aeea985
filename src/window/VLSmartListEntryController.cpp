/*
 * Turns the widgets of one criterion row into a rule dictionary and back. The attribute decides
 * the type, the type decides the operators, and type and operator together decide which value view
 * is visible. Changes run down that chain: selectLhs() refills the operators, clears the values
 * and calls updateRhs(), while selectOperator() goes straight to updateRhs().
 * handleQualifierDictionary() drives the same chain from a stored rule before writing its values,
 * and qualifierDictionary() reads whatever the row then shows. The pop-ups hold translated titles,
 * which the hash tables lead back to the words stored in rules.
 */
#include "window/VLSmartListEntryController.h"

#include <QCollator>
#include <QDate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "foundation/VLDateUtil.h"
#include "model/VLSmartList.h"
#include "model/VLSmartListRule.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLPopUpButton.h"
#include "window/VLSmartListDateInTheLastView.h"
#include "window/VLSmartListEntryOwner.h"
#include "window/VLSmartListFieldFormatter.h"
#include "window/VLSmartListRangeRatingView.h"
#include "window/VLSmartListRangeTextFieldView.h"
#include "window/VLSmartListSingleRatingView.h"
#include "window/VLSmartListSingleTextFieldView.h"

namespace {

using namespace VLRuleOperator;

// Every operator that operatorsForType() offers must be here too, as the translation tables are
// built from this list. One left out would get an empty title in the pop-up and could not be read
// back from it.
const QStringList &allOperators()
{
    static const QStringList all {contains, doesNotContain, is, isNot, startsWith, endsWith, isGreaterThan, isLessThan,
        isInTheRange, isSet, isNotSet, isAfter, isBefore, isInTheLast, isNotInTheLast};
    return all;
}

// These operators take a number and a unit where the other date operators take dates, so they need
// their own value view and their own keys in the rule.
bool isPeriodOperator(const QString &op)
{
    return op == isInTheLast || op == isNotInTheLast;
}

// Today as the rule reader would read it back, so a default date is exactly a storable date.
QString todayAsStored()
{
    return VLSmartList::dateFormatter().stringFromDate(QDateTime(VLSmartList::currentDate().date(), QTime(0, 0)));
}

} // namespace

// The order matters beyond looks: fillOperators() selects the first entry, so a new date criterion
// starts with "is" and a new text one with "contains". The lists are static, which keeps the
// returned reference valid.
const QStringList &VLSmartListEntryController::operatorsForType(const QString &type)
{
    static const QStringList text {contains, doesNotContain, is, isNot, startsWith, endsWith};
    static const QStringList number {is, isNot, isGreaterThan, isLessThan, isInTheRange};
    static const QStringList boolean {isSet, isNotSet};
    static const QStringList date {is, isNot, isAfter, isBefore, isInTheLast, isNotInTheLast, isInTheRange};
    static const QStringList none;
    if (type == VLRuleType::text)
        return text;
    if (type == VLRuleType::integer || type == VLRuleType::floating || type == VLRuleType::rating)
        return number;
    if (type == VLRuleType::boolean)
        return boolean;
    if (type == VLRuleType::date)
        return date;
    return none;
}

// Members are initialised in the order the header declares them, so m_view and m_rhsView must stay
// declared ahead of the widgets that take them as parents. Those widgets belong to m_view and go
// with it.
VLSmartListEntryController::VLSmartListEntryController(const QList<VLSmartListCriterion> &criteria, QObject *parent)
    : QObject(parent)
    , m_dateFormatter(VLDateUtil::standardDateFormatter())
    , m_view(new QWidget)
    , m_lhsPopUpButton(new VLPopUpButton(m_view))
    , m_operatorPopUpButton(new VLPopUpButton(m_view))
    , m_rhsView(new QWidget(m_view))
    , m_addButton(new QPushButton(QStringLiteral("+"), m_view))
    , m_removeButton(new QPushButton(QStringLiteral("\u2212"), m_view))
    , m_rhsSingleTextFieldView(new VLSmartListSingleTextFieldView(m_rhsView))
    , m_rhsRangeTextFieldView(new VLSmartListRangeTextFieldView(m_rhsView))
    , m_rhsSingleRatingView(new VLSmartListSingleRatingView(m_rhsView))
    , m_rhsRangeRatingView(new VLSmartListRangeRatingView(m_rhsView))
    , m_rhsDateInTheLastView(new VLSmartListDateInTheLastView(m_rhsView))
{
    // Titles must be unique, before and after translation. The tables are keyed by them, and a
    // later insert replaces an earlier one with the same key.
    for (const VLSmartListCriterion &criterion : criteria) {
        const QString localized = VLLocalizedString(criterion.title);
        m_lhsDict.insert(criterion.title, VLValueTypeWord::word(criterion.type));
        m_lhsKeyDict.insert(criterion.title, criterion.key);
        m_localizedLhsDict.insert(localized, criterion.title);
        m_reversedLocalizedLhsDict.insert(criterion.title, localized);
        if (criterion.toMany)
            m_toManyKeys.append(criterion.title);
    }
    for (const QString &op : allOperators()) {
        m_localizedOperatorDict.insert(VLLocalizedString(op), op);
        m_reversedLocalizedOperatorDict.insert(op, VLLocalizedString(op));
    }

    auto *rhsLayout = new QHBoxLayout(m_rhsView);
    rhsLayout->setContentsMargins(0, 0, 0, 0);
    // All the value views share one layout; a hidden widget takes no room in it, so the visible
    // one fills the space. The casts give the list one common pointer type.
    for (VLSmartListValueView *valueView : {static_cast<VLSmartListValueView *>(m_rhsSingleTextFieldView),
             static_cast<VLSmartListValueView *>(m_rhsRangeTextFieldView),
             static_cast<VLSmartListValueView *>(m_rhsSingleRatingView),
             static_cast<VLSmartListValueView *>(m_rhsRangeRatingView),
             static_cast<VLSmartListValueView *>(m_rhsDateInTheLastView)}) {
        valueView->hide();
        rhsLayout->addWidget(valueView);
        connect(valueView, &VLSmartListValueView::valueChanged, this, &VLSmartListEntryController::ruleChanged);
    }
    m_addButton->setFixedWidth(32);
    m_removeButton->setFixedWidth(32);
    auto *layout = new QHBoxLayout(m_view);
    layout->addWidget(m_lhsPopUpButton);
    layout->addWidget(m_operatorPopUpButton);
    layout->addWidget(m_rhsView, 1);
    layout->addWidget(m_removeButton);
    layout->addWidget(m_addButton);

    // A hash returns its keys in no fixed order, so they are sorted here. The collator follows the
    // user's language, which a plain string comparison would not.
    QStringList titles = m_localizedLhsDict.keys();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(titles.begin(), titles.end(),
        [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    m_lhsPopUpButton->addItems(titles);
    // Needs the attribute pop-up filled, since it reads the type of the attribute selected there.
    fillOperators();
    // The row starts on the text view whatever its first attribute is. View, formatter and
    // defaults match that attribute only after updateRhs() has run, by way of selectLhs(),
    // selectOperator() or handleQualifierDictionary().
    showValueView(m_rhsSingleTextFieldView, VLRuleType::text);

    // activated is sent for the user's choices only, so handleQualifierDictionary() can set both
    // pop-ups without starting these slots.
    connect(m_lhsPopUpButton, &QComboBox::activated, this, &VLSmartListEntryController::selectLhs);
    connect(m_operatorPopUpButton, &QComboBox::activated, this, &VLSmartListEntryController::selectOperator);
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->addEntry(this);
    });
    connect(m_removeButton, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->removeEntry(this);
    });
}

VLSmartListEntryController::~VLSmartListEntryController()
{
    // The view may already have been deleted by a parent widget it was placed in. The QPointer is
    // then null and the delete does nothing.
    delete m_view;
}

void VLSmartListEntryController::setDateFormatter(const VLDatePattern &formatter)
{
    // Takes effect at the next updateRhs(); a date field already on show keeps the formatter it
    // was given.
    m_dateFormatter = formatter;
}

QString VLSmartListEntryController::selectedTitle() const
{
    return m_localizedLhsDict.value(m_lhsPopUpButton->currentText());
}

QString VLSmartListEntryController::selectedType() const
{
    return m_lhsDict.value(selectedTitle());
}

QString VLSmartListEntryController::selectedOperator() const
{
    return m_localizedOperatorDict.value(m_operatorPopUpButton->currentText());
}

void VLSmartListEntryController::fillOperators()
{
    m_operatorPopUpButton->clear();
    // The operators depend on the selected attribute, so its pop-up must be set first. A type
    // without operators leaves this pop-up empty and without a selection.
    for (const QString &op : operatorsForType(selectedType()))
        m_operatorPopUpButton->addItem(m_reversedLocalizedOperatorDict.value(op));
    m_operatorPopUpButton->setCurrentIndex(m_operatorPopUpButton->count() > 0 ? 0 : -1);
}

void VLSmartListEntryController::selectLhs()
{
    // The order counts: updateRhs() reads the operator chosen here, and its defaults go only into
    // fields that have been cleared.
    fillOperators();
    clearRhsFields();
    updateRhs();
}

void VLSmartListEntryController::selectOperator()
{
    updateRhs();
}

void VLSmartListEntryController::clearRhsFields()
{
    // Hidden views are cleared as well, or switching the operator later would bring back a value
    // typed for the previous attribute.
    m_rhsSingleTextFieldView->clear();
    m_rhsRangeTextFieldView->clear();
    m_rhsSingleRatingView->clear();
    m_rhsRangeRatingView->clear();
    m_rhsDateInTheLastView->clear();
}

void VLSmartListEntryController::showValueView(VLSmartListValueView *valueView, const QString &type)
{
    // A null view is allowed and leaves nothing visible. qualifierDictionary() then writes no
    // value and holdsStorableRule() answers true.
    if (m_currentValueView)
        m_currentValueView->hide();
    m_currentValueView = valueView;
    if (valueView) {
        // The view needs the type because its rhsDictionary() may answer only for the types it
        // serves, as the period view does for dates.
        valueView->setType(type);
        valueView->show();
    }
}

void VLSmartListEntryController::updateRhs()
{
    const QString type = selectedType();
    const QString op = selectedOperator();
    const bool range = op == isInTheRange;
    const auto integer = VLSmartListFieldFormatter::integer();
    const auto floating = VLSmartListFieldFormatter::floating();
    const auto date = VLSmartListFieldFormatter::date(m_dateFormatter);
    // Defaults go only into empty fields, so a value typed under another operator stays.
    if (type == VLRuleType::text) {
        showValueView(m_rhsSingleTextFieldView, type);
        // Text, numbers and dates share this one field, so the formatter is set on every pass,
        // here to none; otherwise the one for a previous attribute would remain.
        m_rhsSingleTextFieldView->handleFormatter({});
    } else if (type == VLRuleType::integer || type == VLRuleType::floating) {
        const auto &formatter = type == VLRuleType::integer ? integer : floating;
        if (range) {
            showValueView(m_rhsRangeTextFieldView, type);
            m_rhsRangeTextFieldView->handleFormatter(formatter);
            m_rhsRangeTextFieldView->handleFromValue(0, false);
            m_rhsRangeTextFieldView->handleToValue(0, false);
        } else {
            showValueView(m_rhsSingleTextFieldView, type);
            m_rhsSingleTextFieldView->handleFormatter(formatter);
            m_rhsSingleTextFieldView->handleValue(0, false);
        }
    } else if (type == VLRuleType::rating) {
        // No defaults are put in for ratings, so each rating view shows what it last held, or what
        // clearRhsFields() left. The cast gives both branches one type.
        showValueView(range ? static_cast<VLSmartListValueView *>(m_rhsRangeRatingView) : m_rhsSingleRatingView, type);
    } else if (type == VLRuleType::boolean) {
        showValueView(nullptr, type);
    } else if (type == VLRuleType::date) {
        if (range) {
            showValueView(m_rhsRangeTextFieldView, type);
            m_rhsRangeTextFieldView->handleFormatter(date);
            m_rhsRangeTextFieldView->handleFromValue(todayAsStored(), false);
            m_rhsRangeTextFieldView->handleToValue(todayAsStored(), false);
        } else if (isPeriodOperator(op)) {
            showValueView(m_rhsDateInTheLastView, type);
            // The formatter goes in first, because handleNumberValue() makes the field's text with
            // it.
            m_rhsDateInTheLastView->handleFormatter(integer);
            m_rhsDateInTheLastView->handleNumberValue(1, false);
            m_rhsDateInTheLastView->handleTimePeriodValue({}, false);
        } else {
            showValueView(m_rhsSingleTextFieldView, type);
            m_rhsSingleTextFieldView->handleFormatter(date);
            m_rhsSingleTextFieldView->handleValue(todayAsStored(), false);
        }
    }
    // Sent on every pass, even if the rule came out the same.
    Q_EMIT ruleChanged();
}

void VLSmartListEntryController::handleQualifierDictionary(const QVariantMap &rule)
{
    const QString lhs = rule.value(VLRuleKey::lhs).toString();
    const QString op = rule.value(VLRuleKey::op).toString();
    // A rule whose title this kind does not know is found by its attribute key; one naming neither,
    // or an operator the type does not offer, keeps the first attribute or operator.
    QString title = lhs;
    if (!m_lhsDict.contains(title))
        title = m_lhsKeyDict.key(rule.value(VLRuleKey::lhsKey).toString(), title);
    // A title found neither by name nor by key has no translation. The search is then for an empty
    // title, and a result of -1 leaves the pop-up as it is.
    const int lhsIndex = m_lhsPopUpButton->findText(m_reversedLocalizedLhsDict.value(title));
    if (lhsIndex >= 0)
        m_lhsPopUpButton->setCurrentIndex(lhsIndex);
    // Setting the index in code starts no slot, so this is called by hand. It must come before the
    // operator lookup, which searches the list it refills.
    selectLhs();
    const int opIndex = m_operatorPopUpButton->findText(m_reversedLocalizedOperatorDict.value(op));
    if (opIndex >= 0)
        m_operatorPopUpButton->setCurrentIndex(opIndex);
    // selectLhs() has already put in defaults for the type's first operator. For a date rule with
    // isInTheLast, today's date went into the single field; clearing removes it, and updateRhs()
    // then puts 1 into the period view.
    clearRhsFields();
    updateRhs();

    // The rule's own type and operator pick the view to write to. It is the one updateRhs() has
    // just shown, provided both pop-ups found their entries and the attribute has the rule's type.
    // Passing true replaces the defaults; boolean rules have no value to write.
    const QVariantMap rhs = rule.value(VLRuleKey::rhs).toMap();
    const QString type = rule.value(VLRuleKey::type).toString();
    const bool range = op == isInTheRange;
    if (type == VLRuleType::text) {
        m_rhsSingleTextFieldView->handleValue(rhs.value(VLRuleKey::value), true);
    } else if (type == VLRuleType::integer || type == VLRuleType::floating
        || (type == VLRuleType::date && !isPeriodOperator(op))) {
        if (range) {
            m_rhsRangeTextFieldView->handleFromValue(rhs.value(VLRuleKey::fromValue), true);
            m_rhsRangeTextFieldView->handleToValue(rhs.value(VLRuleKey::toValue), true);
        } else {
            m_rhsSingleTextFieldView->handleValue(rhs.value(VLRuleKey::value), true);
        }
    } else if (type == VLRuleType::rating) {
        if (range) {
            m_rhsRangeRatingView->handleFromValue(rhs.value(VLRuleKey::fromValue));
            m_rhsRangeRatingView->handleToValue(rhs.value(VLRuleKey::toValue));
        } else {
            m_rhsSingleRatingView->handleValue(rhs.value(VLRuleKey::value));
        }
    } else if (type == VLRuleType::date) {
        m_rhsDateInTheLastView->handleNumberValue(rhs.value(VLRuleKey::numberValue), true);
        m_rhsDateInTheLastView->handleTimePeriodValue(rhs.value(VLRuleKey::timePeriodValue), true);
    }
    // Listeners have by now heard ruleChanged() from both updateRhs() passes, while the row still
    // held defaults; this one follows the stored values.
    Q_EMIT ruleChanged();
}

QVariantMap VLSmartListEntryController::qualifierDictionary() const
{
    const QString title = selectedTitle();
    // All of this comes from the pop-ups, so a stored rule found by its attribute key is written
    // back under the current title. toMany is stored as the number 1 or 0.
    QVariantMap rule {{VLRuleKey::type, m_lhsDict.value(title)}, {VLRuleKey::lhs, title},
        {VLRuleKey::lhsKey, m_lhsKeyDict.value(title)}, {VLRuleKey::op, selectedOperator()},
        {VLRuleKey::toMany, m_toManyKeys.contains(title) ? 1 : 0}};
    if (m_currentValueView) {
        // The value entry is left out, not stored empty, when no view is shown or the view does
        // not answer for its type.
        if (const auto rhs = m_currentValueView->rhsDictionary())
            rule.insert(VLRuleKey::rhs, *rhs);
    }
    return rule;
}

bool VLSmartListEntryController::holdsStorableRule() const
{
    return !m_currentValueView || m_currentValueView->holdsStorableValue();
}
