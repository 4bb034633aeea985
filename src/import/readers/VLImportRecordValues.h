#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <optional>

#include "import/readers/VLImportReading.h"

// The readings that the importers of other programs' catalogues share.
namespace VLImportRecordValues {

// The text cut at every separator, each part trimmed; blank parts dropped.
QStringList names(const QString &text, QChar separator);
// The lines of the text (at every kind of line ending), each trimmed; blank lines dropped.
QStringList trimmedLines(const QString &text);
// {"name", "role"} dictionaries for the names, with the role.
QVariantList roleDictionaries(const QStringList &names, const QString &role);

// The role dictionaries of a book's people from the texts of its authors (role ""), editors
// ("ed."), illustrators ("ill.") and translators ("trans."), in that order, each text cut at the
// separator.
QVariantList authorRoleDictionaries(const std::array<std::optional<QString>, 4> &texts, QChar separator);

// A text's leading integer, as a 32-bit number (0 when it has none; beyond the range, its limit).
int leadingInteger(const QString &text);
// Whole seconds after 1 January 2001 00:00:00 UTC, as written in a text (a fraction is dropped).
QDateTime dateFromReferenceSeconds(const QString &text);
// That date under the key, when there is a text, and a full date's precision under the flag key
// where one is given.
void setReferenceDate(
    QVariantMap &record, const std::optional<QString> &text, const QString &key, const QString &flagKey = {});

// The file a catalogue names for a cover, the name followed by the suffix: only a plain name (not
// empty, no "/", "\" or "..") whose file, links followed, lies inside the folder; empty otherwise,
// and when no such file exists.
QString coverPath(const QString &folder, const QString &name, const QString &suffix = {});
// The cover's bytes, with its path as where it came from; empty when it cannot be read.
VLImportCover readCover(const QString &path);

// A price as written by the PD program: an amount and its currency code.
struct Price
{
    double amount = 0;
    QString currency;
};
// Whether an amount above 10000 is taken for a mistake and dropped.
enum class PriceLimit { UpTo10000, None };
// A price text: an optional currency prefix ("$", "£", "EUR", "¥"; US dollars without one) and an
// amount read as written, the last "." or "," before one or two final digits marking the decimals.
// Nothing for a blank text, one without digits, or (under the limit) an amount above 10000.
std::optional<Price> price(const QString &text, PriceLimit limit = PriceLimit::UpTo10000);

} // namespace VLImportRecordValues
