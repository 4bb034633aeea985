#pragma once

// The types of stored attributes, and how each is kept in the store's file: texts as TEXT, whole
// numbers and booleans as INTEGER, decimal numbers as REAL, dates as REAL seconds since
// 1970-01-01 UTC, data as BLOB. In memory they are QString, qlonglong, double, bool, QDateTime and
// QByteArray; an attribute without a value reads as nothing (an invalid QVariant).
enum class VLAttributeType { Text, Integer, Decimal, Boolean, Date, Data };
