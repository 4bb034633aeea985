#include "document/VLDocumentCodes.h"

#include <QList>

#include "document/VLDocumentKind.h"
#include "foundation/StringCategory.h"
#include "foundation/VLCodeFormatter.h"

namespace {

const QString prefixKey = QStringLiteral("prefix");

// Finds a code in a text; a null text when there is none.
using Finder = QString (*)(const QString &text);

struct CodeRule
{
    Finder find;
    QString type;
    QString prefix; // only for dropped comic links
};

struct DropAction
{
    QString type;
    bool opensMultipleAdd;
};

// The rules of one kind, each list in the order its rules are tried: the first that finds a code
// wins.
struct KindCodes
{
    const VLDocumentKind *kind;
    QList<CodeRule> rawRules;
    QList<CodeRule> droppedRules;
    QList<DropAction> dropActions;
};

// A scanned music or movie code may carry a 2- or 5-digit add-on after a blank.
QString codePart(const QString &raw)
{
    const qsizetype blank = raw.lastIndexOf(QLatin1Char(' '));
    return blank < 0 ? raw : VLCategory::stringByTrimmingWhitespace(raw.left(blank));
}

QString lccnAsGiven(const QString &raw)
{
    return VLCodeFormatter::isValidLCCN(raw) ? raw : QString();
}

QString validUpcPart(const QString &raw)
{
    const QString code = codePart(raw);
    return VLCodeFormatter::isValidUPC(code) ? code : QString();
}

QString upcInPart(const QString &raw)
{
    const QString upc = VLCodeFormatter::upcFromString(codePart(raw));
    return upc.size() == 12 ? upc : QString();
}

// The EAN rule ignores dashes and blanks, and the code is kept as the user gave it.
QString eanAsGiven(const QString &raw)
{
    return VLCodeFormatter::isValidEAN(raw) ? raw : QString();
}

const QList<KindCodes> &kindCodes()
{
    // Built once: every code typed or scanned asks for it.
    static const QList<KindCodes> table = [] {
        const QString isbn = QStringLiteral("isbn");
        const QString lccn = QStringLiteral("lccn");
        const QString upc = QStringLiteral("upc");
        const QString asin = QStringLiteral("asin");
        const QString gcdn = QStringLiteral("gcdn");
        const QString cbdbn = QStringLiteral("cbdbn");
        const QString gcdnSeries = QStringLiteral("gcdn_series");
        const QString cbdbnSeries = QStringLiteral("cbdbn_series");
        const QString g = QStringLiteral("g");
        const QString c = QStringLiteral("c");

        const QList<CodeRule> mediaRawRules = {{validUpcPart, upc, {}}, {upcInPart, upc, {}},
            {VLCodeFormatter::asinFromString, asin, {}}, {eanAsGiven, upc, {}}};
        const QList<CodeRule> mediaDroppedRules = {{VLCodeFormatter::asinFromString, asin, {}},
            {VLCodeFormatter::eanFromString, upc, {}}, {VLCodeFormatter::upcFromString, upc, {}}};
        const QList<DropAction> mediaActions = {{asin, false}, {upc, false}};

        return QList<KindCodes> {
            {&VLDocumentKind::book(), {{VLCodeFormatter::isbnFromString, isbn, {}}, {lccnAsGiven, lccn, {}}},
                {{VLCodeFormatter::isbnFromString, isbn, {}}}, {{isbn, false}}},
            {&VLDocumentKind::album(), mediaRawRules, mediaDroppedRules, mediaActions},
            {&VLDocumentKind::movie(), mediaRawRules, mediaDroppedRules, mediaActions},
            {&VLDocumentKind::comic(),
                {{VLCodeFormatter::gcdnFromString, gcdn, {}}, {VLCodeFormatter::cbdbnFromString, cbdbn, {}}},
                {{VLCodeFormatter::codeFromURLGCD, gcdn, g}, {VLCodeFormatter::codeFromURLCBDB, cbdbn, c},
                    {VLCodeFormatter::codeFromURLGCDSeries, gcdnSeries, g},
                    {VLCodeFormatter::codeFromURLCBDBSeries, cbdbnSeries, c}},
                {{gcdn, false}, {cbdbn, false}, {gcdnSeries, true}, {cbdbnSeries, true}}},
        };
    }();
    return table;
}

const KindCodes *codesOf(const VLDocumentKind &kind)
{
    for (const KindCodes &codes : kindCodes()) {
        if (codes.kind == &kind)
            return &codes;
    }
    return nullptr;
}

QVariantMap firstFound(const QList<CodeRule> &rules, const QString &text)
{
    if (text.isEmpty())
        return {};
    for (const CodeRule &rule : rules) {
        const QString code = rule.find(text);
        if (code.isEmpty())
            continue;
        QVariantMap dictionary {{rule.type, code}};
        if (!rule.prefix.isEmpty())
            dictionary.insert(prefixKey, rule.prefix);
        return dictionary;
    }
    return {};
}

} // namespace

QVariantMap VLDocumentCodes::codeDictionaryForRawCode(const VLDocumentKind &kind, const QString &raw)
{
    const KindCodes *codes = codesOf(kind);
    return codes ? firstFound(codes->rawRules, raw) : QVariantMap();
}

QVariantMap VLDocumentCodes::codeDictionaryFromDraggedInURL(const VLDocumentKind &kind, const QUrl &url)
{
    const KindCodes *codes = codesOf(kind);
    return codes ? firstFound(codes->droppedRules, url.toString()) : QVariantMap();
}

std::optional<VLDraggedInCode> VLDocumentCodes::draggedInCode(
    const VLDocumentKind &kind, const QVariantMap &codeDictionary)
{
    const KindCodes *codes = codesOf(kind);
    if (!codes)
        return std::nullopt;
    for (const DropAction &action : codes->dropActions) {
        const QVariant code = codeDictionary.value(action.type);
        if (!code.isValid())
            continue;
        // The first code present decides, as the editor would ignore a blank one.
        const QString text = code.toString();
        if (VLCategory::stringByTrimmingWhitespace(text).isEmpty())
            return std::nullopt;
        return VLDraggedInCode {text, action.type, action.opensMultipleAdd};
    }
    return std::nullopt;
}
