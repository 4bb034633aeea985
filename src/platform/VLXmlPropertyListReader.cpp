/*
 * Reads an XML property list into a QVariant by recursive descent over a stream reader. The
 * methods share the one position in m_xml: readValue() is entered on a value's start element and,
 * when it succeeds, leaves the reader on the matching end element, from where nextElement() moves
 * on. An invalid QVariant means failure and is passed up through every level, so a single bad
 * value rejects the whole document and no partial tree comes out.
 */
#include "platform/VLXmlPropertyListReader.h"

#include <QDateTime>
#include <QXmlStreamReader>

#include "platform/VLPropertyList.h"

namespace {

// Bounds the recursion, and so the stack, on deeply nested input. The outermost value has depth 0,
// so a value inside 512 containers is still read and one inside 513 is refused.
constexpr int maximumDepth = 512;

// Earlier versions wrote years before 1000 with fewer digits ("800-01-01T00:00:00Z"); ISO 8601
// wants four.
QString withFourDigitYear(const QString &date)
{
    // One to three digits are padded, "800-01-01" to "0800-01-01". A text with no dash, with a
    // leading minus sign or with four digits already is returned as it is.
    const qsizetype dash = date.indexOf(u'-');
    if (dash < 1 || dash > 3)
        return date;
    for (qsizetype index = 0; index < dash; ++index) {
        if (date.at(index) < u'0' || date.at(index) > u'9')
            return date;
    }
    return QString(4 - dash, u'0') + date;
}

class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : m_xml(data)
    {
    }

    QVariant read()
    {
        if (!nextElement() || m_xml.name() != QLatin1String("plist"))
            return {};
        if (!nextElement())
            return {};
        const QVariant value = readValue(0);
        // Exactly one value, then the end of the plist element and of the document.
        if (!value.isValid() || nextElement() || !m_xml.isEndElement() || m_xml.name() != QLatin1String("plist"))
            return {};
        // hasError() knows only of what has been parsed so far, so the rest of the document is
        // read before the value is handed out.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement())
                return {};
        }
        return m_xml.hasError() ? QVariant() : value;
    }

private:
    // Moves to the next start element; false at an end element, the end or an error.
    bool nextElement()
    {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                return true;
            case QXmlStreamReader::EndElement:
                return false;
            case QXmlStreamReader::Characters:
                // Stray text ends the search too, but leaves the reader on characters; callers
                // tell this from a proper end with isEndElement().
                if (!m_xml.isWhitespace())
                    return false;
                break;
            default:
                break;
            }
        }
        return false;
    }

    QVariant readValue(int depth)
    {
        if (depth > maximumDepth)
            return {};
        const QStringView name = m_xml.name();
        if (name == QLatin1String("dict"))
            return readDictionary(depth);
        if (name == QLatin1String("array"))
            return readArray(depth);
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            const bool value = name == QLatin1String("true");
            // The element must be empty: even a space between its tags makes the value invalid.
            return m_xml.readElementText().isEmpty() && !m_xml.hasError() ? QVariant(value) : QVariant();
        }
        // A copy, because name is a view into the reader, and readElementText() moves the reader
        // on.
        const QString tag = name.toString();
        const QString text = m_xml.readElementText();
        if (m_xml.hasError())
            return {};
        if (tag == QLatin1String("string"))
            return text;
        if (tag == QLatin1String("integer")) {
            bool ok = false;
            const qlonglong value = text.trimmed().toLongLong(&ok);
            if (ok)
                return value;
            // A number above the signed range keeps its 64 bits but comes out signed:
            // 18446744073709551615 is returned as -1.
            const qulonglong large = text.trimmed().toULongLong(&ok);
            return ok ? QVariant(qlonglong(large)) : QVariant();
        }
        if (tag == QLatin1String("real")) {
            bool ok = false;
            const double value = text.trimmed().toDouble(&ok);
            return ok ? QVariant(value) : QVariant();
        }
        if (tag == QLatin1String("date")) {
            const QDateTime date = QDateTime::fromString(withFourDigitYear(text.trimmed()), Qt::ISODate);
            return date.isValid() ? QVariant(date.toUTC()) : QVariant();
        }
        if (tag == QLatin1String("data")) {
            QByteArray encoded = text.toLatin1();
            // Encoded data is often wrapped and indented, and the strict decoding below would fail
            // on that white space.
            encoded.replace(' ', "").replace('\n', "").replace('\r', "").replace('\t', "");
            auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
            return decoded ? QVariant(*decoded) : QVariant();
        }
        return {};
    }

    QVariant readArray(int depth)
    {
        QVariantList list;
        while (nextElement()) {
            QVariant element = readValue(depth + 1);
            if (!element.isValid())
                return {};
            list.append(std::move(element));
        }
        // The loop also stops at stray text or an error, so the list counts as complete only on
        // its own end tag.
        return m_xml.isEndElement() && m_xml.name() == QLatin1String("array") ? QVariant(list) : QVariant();
    }

    QVariant readDictionary(int depth)
    {
        QVariantMap map;
        while (nextElement()) {
            if (m_xml.name() != QLatin1String("key"))
                return {};
            const QString key = m_xml.readElementText();
            // A key with no value after it meets the end tag here and fails the dictionary.
            if (m_xml.hasError() || !nextElement())
                return {};
            QVariant value = readValue(depth + 1);
            if (!value.isValid())
                return {};
            // When a key occurs twice, the later value replaces the earlier one.
            map.insert(key, std::move(value));
        }
        if (!m_xml.isEndElement() || m_xml.name() != QLatin1String("dict"))
            return {};
        // A keyed archive writes its object references as a dictionary with the one key "CF$UID".
        if (map.size() == 1 && map.contains(QStringLiteral("CF$UID"))) {
            const QVariant uid = map.value(QStringLiteral("CF$UID"));
            // The cast to unsigned restores an identifier above the signed range, which
            // readValue() returned as a negative number. If the value is no integer, the
            // dictionary stays an ordinary one.
            if (uid.typeId() == QMetaType::LongLong)
                return QVariant::fromValue(VLPropertyListUid{quint64(uid.toLongLong())});
        }
        return map;
    }

    QXmlStreamReader m_xml;
};

} // namespace

QVariant VLXmlPropertyListReader::read(const QByteArray &data)
{
    return Reader(data).read();
}
