#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include "document/VLDocumentSmartListCriteria.h"
#include "foundation/VLDatePattern.h"

class QPushButton;
class QWidget;
class VLPopUpButton;
class VLSmartListDateInTheLastView;
class VLSmartListEntryOwner;
class VLSmartListRangeRatingView;
class VLSmartListRangeTextFieldView;
class VLSmartListSingleRatingView;
class VLSmartListSingleTextFieldView;
class VLSmartListValueView;

// One criterion row of the smart-list editor: an attribute of the library's kind, an operator
// suiting its type and a value, turned into one rule dictionary of a smart list, and a stored rule
// shown again. The five value views are made once and reused, so switching operators keeps what was
// typed; switching attributes clears them.
class VLSmartListEntryController : public QObject
{
    Q_OBJECT

public:
    // The operators of a rule type, in the pop-up's order; none for an unknown type.
    static const QStringList &operatorsForType(const QString &type);

    explicit VLSmartListEntryController(const QList<VLSmartListCriterion> &criteria, QObject *parent = nullptr);
    ~VLSmartListEntryController() override;

    QWidget *view() const { return m_view; }
    VLPopUpButton *lhsPopUpButton() const { return m_lhsPopUpButton; }
    VLPopUpButton *operatorPopUpButton() const { return m_operatorPopUpButton; }
    QWidget *rhsView() const { return m_rhsView; }
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *removeButton() const { return m_removeButton; }
    VLSmartListSingleTextFieldView *rhsSingleTextFieldView() const { return m_rhsSingleTextFieldView; }
    VLSmartListRangeTextFieldView *rhsRangeTextFieldView() const { return m_rhsRangeTextFieldView; }
    VLSmartListSingleRatingView *rhsSingleRatingView() const { return m_rhsSingleRatingView; }
    VLSmartListRangeRatingView *rhsRangeRatingView() const { return m_rhsRangeRatingView; }
    VLSmartListDateInTheLastView *rhsDateInTheLastView() const { return m_rhsDateInTheLastView; }
    // The value view inside rhsView(); none for a boolean attribute.
    VLSmartListValueView *currentValueView() const { return m_currentValueView; }

    VLSmartListEntryOwner *controller() const { return m_controller; }
    void setController(VLSmartListEntryOwner *controller) { m_controller = controller; }
    // The format dates are shown and typed in; the user's full-date format unless set.
    void setDateFormatter(const VLDatePattern &formatter);

    // The attribute pop-up chose an attribute: its type's operators, the first selected, every
    // value cleared and the defaults put in.
    void selectLhs();
    // The operator pop-up chose an operator: the value view follows, the values stay.
    void selectOperator();
    void clearRhsFields();
    void updateRhs();

    void handleQualifierDictionary(const QVariantMap &rule);
    // The rule the row shows.
    QVariantMap qualifierDictionary() const;
    // Whether the row's value can be stored (a date rule needs a date).
    bool holdsStorableRule() const;

Q_SIGNALS:
    // The rule the row shows, or whether it can be stored, may have changed.
    void ruleChanged();

private:
    QString selectedTitle() const;
    QString selectedType() const;
    QString selectedOperator() const;
    void fillOperators();
    void showValueView(VLSmartListValueView *valueView, const QString &type);

    VLSmartListEntryOwner *m_controller = nullptr;
    QHash<QString, QString> m_lhsDict;
    QHash<QString, QString> m_lhsKeyDict;
    QHash<QString, QString> m_localizedLhsDict;
    QHash<QString, QString> m_reversedLocalizedLhsDict;
    QStringList m_toManyKeys;
    QHash<QString, QString> m_localizedOperatorDict;
    QHash<QString, QString> m_reversedLocalizedOperatorDict;
    VLDatePattern m_dateFormatter;

    QPointer<QWidget> m_view;
    VLPopUpButton *m_lhsPopUpButton;
    VLPopUpButton *m_operatorPopUpButton;
    QWidget *m_rhsView;
    QPushButton *m_addButton;
    QPushButton *m_removeButton;
    VLSmartListSingleTextFieldView *m_rhsSingleTextFieldView;
    VLSmartListRangeTextFieldView *m_rhsRangeTextFieldView;
    VLSmartListSingleRatingView *m_rhsSingleRatingView;
    VLSmartListRangeRatingView *m_rhsRangeRatingView;
    VLSmartListDateInTheLastView *m_rhsDateInTheLastView;
    VLSmartListValueView *m_currentValueView = nullptr;
};
