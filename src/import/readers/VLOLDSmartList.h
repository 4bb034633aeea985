#pragma once

#include <QString>
#include <QVariant>

class VLKeyedUnarchiver;

// The reader of an archived smart list of the first version: its name, its members when it was saved, its rules (the
// two renamed read-state subjects given today's keys), whether one rule suffices and when it expires, with "type"
// "VLSmartList".
class VLOLDSmartList
{
public:
    static const QString andOrFlagKey;
    static const QString expirationDateKey;
    static const QString qualifiersKey;

    static QVariant initWithCoder(VLKeyedUnarchiver &coder);
};
