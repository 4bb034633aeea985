/*
 * Gives VLSingleItemPrintView the rows for a comic's page, which starts with series and issue
 * number and not with people.
 */
#include "print/VLSingleComicPrintView.h"

#include "model/VLAttributeKeys.h"

// Unlike the book and album pages, this one has no row for dateObtained. As the rows are passed to
// the base constructor, they are fixed for the life of the view, and another item changes only the
// values.
VLSingleComicPrintView::VLSingleComicPrintView()
    : VLSingleItemPrintView({
        {QStringLiteral("_Series"), {VLAttributeKey::series, {}, 0.0, false}},
        {QStringLiteral("_Issue"), {VLAttributeKey::issueNumber, {}, 0.0, false}},
        {QStringLiteral("_Publisher"), {VLAttributeKey::publisher, {}, 0.0, false}},
        {QStringLiteral("_Published"), {VLAttributeKey::datePublished, {}, 0.0, false}},
        {QStringLiteral("_Artists"), {VLAttributeKey::artists, {}, 0.0, true}},
        {QStringLiteral("_Grade"), {VLAttributeKey::grade, {}, 0.0, false}},
        {QStringLiteral("_Format"), {VLAttributeKey::format, {}, 0.0, false}},
        {QStringLiteral("_Genre"), {VLAttributeKey::genre, {}, 0.0, false}},
        {QStringLiteral("_Location"), {VLAttributeKey::location, {}, 0.0, false}},
        {QStringLiteral("_Price"), {VLAttributeKey::price, {}, 0.0, false}},
        {QStringLiteral("_Rating"), {VLAttributeKey::rating, {}, 0.0, false}},
        {QStringLiteral("_Added"), {VLAttributeKey::dateAdded, {}, 0.0, false}},
    })
{
}
