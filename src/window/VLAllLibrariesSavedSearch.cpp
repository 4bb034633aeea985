/*
 * Builds a macOS saved search, an XML property list, from small helpers that each wrap their
 * content in one element. The search is written in two forms, a raw query and a tree of criteria
 * rows, and both take their kinds from kindTexts(), so a change there reaches both. The helpers
 * nest by passing finished markup outwards; plain text enters through string(), which escapes it.
 */
#include "window/VLAllLibrariesSavedSearch.h"

namespace {

QString escaped(const QString &text)
{
    // The ampersand must go first: replaced last, it would also change the one in the "&lt;" just
    // made from "<".
    QString result = text;
    result.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    result.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    result.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return result;
}

QString key(const char *name)
{
    // The name is not escaped, so it must contain no markup characters.
    return QStringLiteral("<key>%1</key>").arg(QLatin1String(name));
}

QString string(const QString &text)
{
    return QStringLiteral("<string>%1</string>").arg(escaped(text));
}

QString integer(int value)
{
    return QStringLiteral("<integer>%1</integer>").arg(value);
}

QString array(const QString &content)
{
    // A kind's row has no rows below it, and its empty subrows take the short form.
    return content.isEmpty() ? QStringLiteral("<array/>") : QStringLiteral("<array>%1</array>").arg(content);
}

QString dict(const QString &content)
{
    return QStringLiteral("<dict>%1</dict>").arg(content);
}

// One leaf of the criteria tree. The kind's text, last among the display values, is all that
// differs from one row to the next.
QString kindSubrow(const QString &kind)
{
    return dict(key("criteria")
        + array(string(QStringLiteral("kMDItemKind")) + integer(300) + integer(417) + integer(104))
        + key("displayValues")
        + array(string(QStringLiteral("Kind")) + string(QStringLiteral("is")) + string(QStringLiteral("other"))
            + string(kind))
        + key("rowType") + integer(0) + key("subrows") + array(QString()));
}

} // namespace

QStringList VLAllLibrariesSavedSearch::kindTexts()
{
    return {QStringLiteral("Vellumo 2 Book Library"), QStringLiteral("Vellumo 2 Music Library"),
        QStringLiteral("Vellumo 2 Movie Library"), QStringLiteral("Vellumo 2 Comic Library")};
}

QString VLAllLibrariesSavedSearch::rawQuery()
{
    QStringList kinds;
    for (const QString &kind : kindTexts()) {
        // One arg() fills both places, as it replaces every "%1". The star lets a kind match with
        // any ending.
        kinds.append(
            QStringLiteral("(((kMDItemContentTypeTree = \"%1*\"cdwt)) || ((kMDItemKind = \"%1*\"cdwt)))").arg(kind));
    }
    return QLatin1Char('(') + kinds.join(QStringLiteral(" || ")) + QLatin1Char(')');
}

QByteArray VLAllLibrariesSavedSearch::text()
{
    const QString query = rawQuery();
    const QString scope = QStringLiteral("kMDQueryScopeComputer");
    QString subrows;
    for (const QString &kind : kindTexts())
        subrows += kindSubrow(kind);
    // The slice around the kind rows asks for any of them, as the "||" does in the raw query.
    const QString slice = dict(key("criteria")
        + array(string(QStringLiteral("com_apple_CompoundSliceAny")) + integer(20000)) + key("displayValues")
        + array(string(QStringLiteral("Any")) + string(QStringLiteral("of the following are true"))) + key("rowType")
        + integer(1) + key("subrows") + array(subrows));
    // The query stands both at the top and inside RawQueryDict; using one string keeps the two
    // alike.
    const QString root
        = dict(key("CompatibleVersion") + integer(1) + key("RawQuery") + string(query) + key("RawQueryDict")
            + dict(key("FinderFilesOnly") + QStringLiteral("<true/>") + key("RawQuery") + string(query)
                + key("SearchScopes") + array(string(scope)) + key("UserFilesOnly") + QStringLiteral("<true/>"))
            + key("SearchCriteria")
            + dict(key("FXCriteriaSlices") + array(slice) + key("FXScopeArrayOfPaths") + array(string(scope))));
    // The arg() applies to the last literal alone, so the declaration and document type are joined
    // on unchanged.
    const QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">")
        + QStringLiteral("<plist version=\"1.0\">%1</plist>").arg(root);
    return document.toUtf8();
}
