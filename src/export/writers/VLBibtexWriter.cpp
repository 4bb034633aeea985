#include "export/writers/VLBibtexWriter.h"

#include <QHash>
#include <QRegularExpression>

#include "document/VLDocument.h"
#include "foundation/StringCategory.h"
#include "model/VLBook.h"

namespace {

const QString entryStart = QStringLiteral("@book {");

const QRegularExpression &keyEndPattern()
{
    static const QRegularExpression pattern(QStringLiteral("[,}]"));
    return pattern;
}

// Latin spellings of the letters that have no ASCII base letter: those of Latin scripts that do
// not decompose, and the Cyrillic and Greek alphabets (accents are gone by the time these are
// looked up). Lower case; an upper-case letter gives its spelling with a capital first letter.
const QHash<char16_t, const char *> &spellings()
{
    static const QHash<char16_t, const char *> table {
        {u'ß', "ss"}, {u'æ', "ae"}, {u'ø', "o"}, {u'œ', "oe"}, {u'đ', "d"}, {u'ł', "l"}, {u'þ', "th"}, {u'ð', "d"},
        {u'ı', "i"},
        // Cyrillic
        {u'а', "a"}, {u'б', "b"}, {u'в', "v"}, {u'г', "g"}, {u'д', "d"}, {u'е', "e"}, {u'ж', "zh"}, {u'з', "z"},
        {u'и', "i"}, {u'к', "k"}, {u'л', "l"}, {u'м', "m"}, {u'н', "n"}, {u'о', "o"}, {u'п', "p"}, {u'р', "r"},
        {u'с', "s"}, {u'т', "t"}, {u'у', "u"}, {u'ф', "f"}, {u'х', "kh"}, {u'ц', "ts"}, {u'ч', "ch"}, {u'ш', "sh"},
        {u'щ', "shch"}, {u'ъ', ""}, {u'ы', "y"}, {u'ь', ""}, {u'э', "e"}, {u'ю', "yu"}, {u'я', "ya"}, {u'і', "i"},
        {u'є', "ye"}, {u'ґ', "g"},
        // Greek
        {u'α', "a"}, {u'β', "b"}, {u'γ', "g"}, {u'δ', "d"}, {u'ε', "e"}, {u'ζ', "z"}, {u'η', "i"}, {u'θ', "th"},
        {u'ι', "i"}, {u'κ', "k"}, {u'λ', "l"}, {u'μ', "m"}, {u'ν', "n"}, {u'ξ', "x"}, {u'ο', "o"}, {u'π', "p"},
        {u'ρ', "r"}, {u'σ', "s"}, {u'ς', "s"}, {u'τ', "t"}, {u'υ', "y"}, {u'φ', "f"}, {u'χ', "ch"}, {u'ψ', "ps"},
        {u'ω', "o"},
    };
    return table;
}

bool isAsciiLetterOrDigit(QChar character)
{
    const char16_t code = character.unicode();
    return (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9');
}

// "a" ... "z", "aa", "ab" ...: the n-th suffix from 1.
QString letterSuffix(int number)
{
    QString suffix;
    for (; number > 0; number = (number - 1) / 26)
        suffix.prepend(QChar(u'a' + (number - 1) % 26));
    return suffix;
}

} // namespace

QString VLBibtexWriter::asciiKey(const QString &key)
{
    QString ascii;
    for (const QChar character : key.normalized(QString::NormalizationForm_D)) {
        if (isAsciiLetterOrDigit(character) || character == u':') {
            ascii += character;
            continue;
        }
        const char *spelling = spellings().value(character.toLower().unicode());
        if (!spelling || !*spelling)
            continue;
        QString latin = QString::fromUtf8(spelling);
        if (character.isUpper())
            latin[0] = latin.at(0).toUpper();
        ascii += latin;
    }
    // The separator stands between a name and a title; without one of them it separates nothing.
    while (ascii.startsWith(u':'))
        ascii.remove(0, 1);
    while (ascii.endsWith(u':'))
        ascii.chop(1);
    return ascii;
}

QString VLBibtexKeys::uniqueKey(const QString &key, const QString &year)
{
    QString base = VLBibtexWriter::asciiKey(key);
    if (base.isEmpty())
        base = year + QStringLiteral("n") + QString::number(++m_unnamed);
    QString unique = base;
    for (int number = 1; m_used.contains(unique); ++number)
        unique = base + letterSuffix(number);
    m_used.insert(unique);
    return unique;
}

QString VLBibtexWriter::bibtexText(const VLDocument &document, const QStringList &oids)
{
    QString text;
    VLBibtexKeys keys;
    for (const QString &oid : oids) {
        const auto *book = dynamic_cast<const VLBook *>(document.itemForOid(oid));
        if (!book)
            continue;
        QString entry = book->formatBibtex();
        if (!VLCategory::containsNonWhitespace(entry))
            continue;
        // The key runs to the first field's comma, or to the entry's end without fields; a key
        // holds neither, as punctuation is stripped from it.
        const qsizetype keyEnd = entry.startsWith(entryStart) ? entry.indexOf(keyEndPattern(), entryStart.size()) : -1;
        if (keyEnd >= 0) {
            const QVariant year = book->year();
            const QString key = entry.mid(entryStart.size(), keyEnd - entryStart.size());
            entry.replace(
                entryStart.size(), key.size(), keys.uniqueKey(key, year.isNull() ? QString() : year.toString()));
        }
        text += entry;
    }
    return text;
}

bool VLBibtexWriter::write(const VLDocument &document, const QStringList &oids, const QString &destination,
    QString *error)
{
    return saveFile(bibtexText(document, oids).toUtf8(), destination, error);
}
