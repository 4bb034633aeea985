#pragma once

#include <QList>
#include <QString>

#include "document/VLValueType.h"

struct VLDocumentKind;

// An attribute a smart-list rule may test. The title is the criterion's stored identity: rules
// saved in libraries, first-version files included, name it untranslated under "lhs", so it is a
// strings-table key, translated only where it is shown.
struct VLSmartListCriterion
{
    QString title;
    QString key;
    VLValueType type = VLValueType::Text;
    bool toMany = false;

    bool operator==(const VLSmartListCriterion &) const = default;
};

// A kind's smart-list criteria: the common ones in their order, then the kind's own. Within a kind
// every title and every key occurs once.
class VLDocumentSmartListCriteria
{
public:
    // The kind's criteria, made on first request and kept for the run.
    static const VLDocumentSmartListCriteria &forKind(const VLDocumentKind &kind);
    static VLDocumentSmartListCriteria make(const VLDocumentKind &kind);
    // The criteria every kind shares, made afresh on every call.
    static QList<VLSmartListCriterion> commonCriteria();

    const QList<VLSmartListCriterion> &criteria() const { return m_criteria; }
    // The criterion of an untranslated title; nothing when the kind has none of that title (a
    // stored rule of another kind's library).
    const VLSmartListCriterion *criterionForTitle(const QString &title) const;

private:
    QList<VLSmartListCriterion> m_criteria;
};
