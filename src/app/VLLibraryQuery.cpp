/*
 * Defines the construction and destruction of the abstract search; gathering is left to
 * subclasses.
 */
#include "app/VLLibraryQuery.h"

VLLibraryQuery::VLLibraryQuery(QObject *parent)
    : QObject(parent)
{
}

VLLibraryQuery::~VLLibraryQuery() = default;
