#include "document/VLDocumentCodes.h"

#include <QList>

#include "document/VLDocumentKind.h"
#include "foundation/StringCategory.h"
#include "foundation/VLCodeFormatter.h"

namespace {

const QString prefixKey = QStringLiteral("prefix");

// Finds a code in a text; a null text when there is none.
using Finder = QString (*)(const QString &text);
// For a code that may be known only once a page is read: whether it is so for a text, and the
// search that reads the page and answers later.
using ComesLater = bool (*)(const QString &text);
using LaterFinder = void (*)(const QString &text, QObject *context, std::function<void(const QString &)> done);

struct CodeRule
{
    Finder find;
    QString type;
    QString prefix; // only for dropped comic links
    ComesLater comesLater = nullptr;
    LaterFinder findLater = nullptr;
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

        const CodeRule isbnRule {VLCodeFormatter::isbnFromString, isbn, {}, VLCodeFormatter::isbnComesLater,
            VLCodeFormatter::isbnFromStringLater};

        return QList<KindCodes> {
            {&VLDocumentKind::book(), {isbnRule, {lccnAsGiven, lccn, {}}}, {isbnRule}, {{isbn, false}}},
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

// One list of the kind's rules, none for no kind; kept for the life of the program.
const QList<CodeRule> &rulesOf(const VLDocumentKind *kind, QList<CodeRule> KindCodes::*list)
{
    static const QList<CodeRule> none;
    const KindCodes *codes = kind ? codesOf(*kind) : nullptr;
    return codes ? codes->*list : none;
}

QVariantMap dictionaryOf(const CodeRule &rule, const QString &code)
{
    QVariantMap dictionary {{rule.type, code}};
    if (!rule.prefix.isEmpty())
        dictionary.insert(prefixKey, rule.prefix);
    return dictionary;
}

// The dictionary of the first rule from `first` on that finds a code in the text. When asked for
// `laterRule`, the search stops at a rule whose code comes only later, and names it there.
QVariantMap firstFound(
    const QList<CodeRule> &rules, const QString &text, qsizetype first = 0, qsizetype *laterRule = nullptr)
{
    if (text.isEmpty())
        return {};
    for (qsizetype index = first; index < rules.size(); ++index) {
        const CodeRule &rule = rules.at(index);
        if (laterRule && rule.comesLater && rule.comesLater(text)) {
            *laterRule = index;
            return {};
        }
        const QString code = rule.find(text);
        if (!code.isEmpty())
            return dictionaryOf(rule, code);
    }
    return {};
}

// The rules are those of the table, which lives as long as the program.
void findNowOrLater(const QList<CodeRule> &rules, const QString &text, qsizetype first, QObject *context,
    VLDocumentCodes::CodeDictionaryHandler done)
{
    qsizetype later = -1;
    const QVariantMap found = firstFound(rules, text, first, &later);
    if (later < 0) {
        done(found);
        return;
    }
    rules.at(later).findLater(
        text, context, [&rules, text, later, context, done = std::move(done)](const QString &code) {
            if (code.isEmpty())
                findNowOrLater(rules, text, later + 1, context, done);
            else
                done(dictionaryOf(rules.at(later), code));
        });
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

void VLDocumentCodes::codeDictionaryForRawCode(
    const VLDocumentKind *kind, const QString &raw, QObject *context, CodeDictionaryHandler done)
{
    findNowOrLater(rulesOf(kind, &KindCodes::rawRules), raw, 0, context, std::move(done));
}

void VLDocumentCodes::codeDictionaryFromDraggedInURL(
    const VLDocumentKind *kind, const QUrl &url, QObject *context, CodeDictionaryHandler done)
{
    findNowOrLater(rulesOf(kind, &KindCodes::droppedRules), url.toString(), 0, context, std::move(done));
}

bool VLDocumentCodes::draggedInCodeComesLater(const VLDocumentKind &kind, const QUrl &url)
{
    qsizetype later = -1;
    firstFound(rulesOf(&kind, &KindCodes::droppedRules), url.toString(), 0, &later);
    return later >= 0;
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
