#pragma once

#include <QString>

// The user-visible text for a key of a strings table ("MainMenu", "Detail"...); the key itself
// when the table has no entry for it. An empty table name means the default table.
QString VLLocalizedString(const QString &key, const QString &table = QString());
