#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "batch/VLAttributeSheet.h"

class VLFetchSession;

// The backfill sheet: looks the selected items up by their own codes and writes the attributes the
// user ticked into every item that is not locked. Each distinct set of valid codes is looked up
// once, carrying all of them; the items take their row's merged answer once every site has
// answered, and only the attributes chosen (with the values that belong to them) change. The
// choice is the library's "backfillKeys", which the window stores when the sheet ends.
class VLBackfillController : public VLAttributeSheet
{
    Q_OBJECT

public:
    VLBackfillController(VLDocument &document, QWidget *parent);
    ~VLBackfillController() override;

    // VLBatchSheet
    void clear() override;
    void handleItems(const QList<VLItem *> &items) override;
    QStringList attributesToFetch() const override { return m_chosenAttributes; }

    // The six codes of the item's valid stored codes, joined by "_"; "_____" for none.
    QString rowKeyForItem(const VLItem &item) const;
    // The attributes an item takes from its row's merged answer: the keys chosen and what each
    // brings along, a code the item lacks only when it was chosen, the item's own codes never.
    static QVariantMap writtenAttributes(
        const QVariantMap &answer, const QStringList &chosen, const VLItem &item, const QStringList &codeTypes);

    bool isFetching() const;
    VLFetchSession *fetchSession() const { return m_session; }

    // Save/OK and Cancel.
    void save() override;
    void cancel() override;

protected:
    QStringList attributeKeys() const override;
    QString attributeTitle(const QString &key) const override;
    VLBatchItemsModel::StatusFunction statusFunction() override;
    bool maySelectAll() const override { return !isFetching(); }

private:
    void updateCheckboxes();
    void updateFetching();
    void writeBack();

    VLFetchSession *m_session;
    // The row key of each of items(), same index: empty for a locked item.
    QStringList m_rowKeys;
};
