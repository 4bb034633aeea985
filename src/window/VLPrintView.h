#pragma once

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class QPagedPaintDevice;
class VLDocument;
class VLItem;

// What a print view is made from: one item per page, a list with columns, or labels. Each view
// takes the fields it names.
struct VLPrintViewRequest
{
    VLDocument *document = nullptr;
    // The kind's item type (one item per page).
    QString itemType;
    QList<VLItem *> items;
    // The column descriptions of a list (a list with columns).
    QVariantList columnArray;
    QString listName;
    QString headerString;
    bool shouldPrintDate = false;
    // The page settings.
    QPageLayout printInfo;
    // Labels: the attribute printed and the template with "startIndex" and "startIndexFlag".
    QString attributeKey;
    QVariantMap labelDictionary;
};

// A view that prints: it lays its content out on the device's pages.
class VLPrintView
{
public:
    virtual ~VLPrintView() = default;

    // Draws every page on the device; answers whether anything was printed.
    virtual bool print(QPagedPaintDevice &device) = 0;
};
