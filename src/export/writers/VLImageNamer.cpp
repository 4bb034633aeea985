/*
 * Gives out file names that are unique within one namer. Text first has its unusual characters
 * replaced, then a counter is tried against the names already used, and the result joins them
 * before it is returned.
 */
#include "export/writers/VLImageNamer.h"

#include "foundation/StringCategory.h"
#include "model/VLItem.h"

VLImageNamer::VLImageNamer(const QStringList &codeTypes)
    : m_codeTypes(codeTypes)
{
}

QString VLImageNamer::safeName(const QString &code)
{
    QString name = code.trimmed();
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        const bool kept = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.'
            || u == '_' || u == '-';
        if (!kept)
            c = QLatin1Char('_');
    }
    // An empty code becomes "_" and ".." becomes "__", so the name never stands for the folder
    // itself or its parent.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name.fill(QLatin1Char('_'), std::max<qsizetype>(1, name.size()));
    return name;
}

QString VLImageNamer::firstFree(const QString &base, bool numberedAlone)
{
    QString name = numberedAlone ? QString() : base;
    // With "12" and "12_1" taken, base "12" gives "12_2". An empty base is used as it is only when
    // numbering alone.
    for (qint64 n = 1; name.isEmpty() || m_used.contains(name); ++n)
        name = numberedAlone ? QString::number(n) : QStringLiteral("%1_%2").arg(base).arg(n);
    m_used.insert(name);
    return name;
}

QString VLImageNamer::nameForText(const QString &text)
{
    return firstFree(safeName(text), false);
}

QString VLImageNamer::nameFor(const VLItem &item)
{
    for (const QString &type : std::as_const(m_codeTypes)) {
        const QString code = item.value(type).toString();
        if (VLCategory::containsNonWhitespace(code))
            return nameForText(code);
    }
    return firstFree(QString(), true);
}
