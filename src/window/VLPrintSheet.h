#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "model/VLLayout.h"
#include "window/VLSheet.h"

// The print sheet: "Print" finishes with 1, "Cancel" with 0; its choices are read after that.
class VLPrintSheet : public VLSheet
{
public:
    // What to print.
    enum PrintChoice { OneItemPerPage = 0, ListWithColumns = 1, Labels = 2 };

    // Starts afresh for the items to print, which the window hands over in their printing order.
    virtual void reset(const QStringList &printableOids) = 0;
    virtual int printChoice() const = 0;
    // The layout chosen for the list among the document's layouts; none for the shown columns.
    virtual std::optional<VLLayout> layout() const = 0;
    virtual QString headerString() const = 0;
    virtual bool shouldPrintDate() const = 0;
    // Label-template name -> template dictionary.
    virtual QVariantMap labelTypeDictionary() const = 0;
    virtual QString labelName() const = 0;
    // The attribute printed on labels.
    virtual QString labelKey() const = 0;
    virtual int startIndex() const = 0;
    virtual bool startIndexFlag() const = 0;
};
