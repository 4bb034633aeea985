/*
 * Defines the rows on an album's page and passes them to VLSingleItemPrintView, which builds,
 * fills and draws them.
 */
#include "print/VLSingleAlbumPrintView.h"

#include "model/VLAttributeKeys.h"

// The order here is the order down the page. The base class drops the "_" and looks up the rest,
// so "_UPC" asks the strings table for "UPC"; a key without "_" would be printed as it stands.
VLSingleAlbumPrintView::VLSingleAlbumPrintView()
    : VLSingleItemPrintView({
        {QStringLiteral("_Artists"), {VLAttributeKey::artists, {}, 0.0, true}},
        {QStringLiteral("_Label"), {VLAttributeKey::label, {}, 0.0, false}},
        {QStringLiteral("_Released"), {VLAttributeKey::datePublished, {}, 0.0, false}},
        {QStringLiteral("_UPC"), {VLAttributeKey::upc, {}, 0.0, false}},
        {QStringLiteral("_Discs"), {VLAttributeKey::numberOfMedia, {}, 0.0, false}},
        {QStringLiteral("_Format"), {VLAttributeKey::format, {}, 0.0, false}},
        {QStringLiteral("_Genre"), {VLAttributeKey::genre, {}, 0.0, false}},
        {QStringLiteral("_Location"), {VLAttributeKey::location, {}, 0.0, false}},
        {QStringLiteral("_Price"), {VLAttributeKey::price, {}, 0.0, false}},
        {QStringLiteral("_Rating"), {VLAttributeKey::rating, {}, 0.0, false}},
        {QStringLiteral("_Obtained"), {VLAttributeKey::dateObtained, {}, 0.0, false}},
        {QStringLiteral("_Added"), {VLAttributeKey::dateAdded, {}, 0.0, false}},
    })
{
}
