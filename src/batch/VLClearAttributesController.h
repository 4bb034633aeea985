#pragma once

#include <QList>
#include <QStringList>

#include "batch/VLAttributeSheet.h"

// The clear attributes sheet: empties the attributes the user ticked in every selected item that
// is not locked, in one step. Every such item counts as changed, whether or not it held a value.
// The choice is not kept: each opening starts with nothing ticked.
class VLClearAttributesController : public VLAttributeSheet
{
    Q_OBJECT

public:
    VLClearAttributesController(VLDocument &document, QWidget *parent);

    // VLBatchSheet
    void clear() override;
    void handleItems(const QList<VLItem *> &items) override;

    QStringList attributesToClear() const { return m_chosenAttributes; }

    // Save/OK and Cancel.
    void save() override;
    void cancel() override;

protected:
    QStringList attributeKeys() const override;
    QString attributeTitle(const QString &key) const override;

private:
};
