#pragma once

#include <QString>

class VLObjectModel;

// The entities of a library's store ("data.sql" in the library package) and the empty store a new
// library starts from.
//
// Every entity is a row of the table in VLLibraryModel.cpp: its attributes with their types, its
// to-one relationships with their to-many inverses, and the class that stands for it
// (`.factory = &VLStoredObject::make<VLBook>`). The item kinds use VLItem until a class of their
// own is named there; the country and currency records and the lists use a plain VLStoredObject.
class VLLibraryModel
{
public:
    static const VLObjectModel &objectModel();

    // Makes the store of a new library at the path: the tables, the main list ("libraryFlag" 1)
    // and one record per country of the resource "locales" and per currency of "priceLocales", in
    // the resources' order, so that a record has the same permanent id in every new library.
    // Refuses to touch an existing file; leaves nothing behind when it fails.
    static bool createEmptyStore(const QString &path, QString *error = nullptr);
};
