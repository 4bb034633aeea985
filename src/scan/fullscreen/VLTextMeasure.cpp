#include "scan/fullscreen/VLTextMeasure.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextOption>
#include <algorithm>

qreal VLTextMeasure::heightForString(const QString &text, const QFont &font, qreal width, const QFont &attributesFont)
{
    // The layout breaks only at line separators; a word longer than the width is broken anywhere,
    // as a text view breaks it.
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout.setFont(font);
    m_layout.setTextOption(option);
    m_layout.setText(laidOut);
    QStringList lines;
    m_layout.beginLayout();
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        QString part = laidOut.mid(line.textStart(), line.textLength());
        while (part.endsWith(QChar::LineSeparator))
            part.chop(1);
        lines << part;
    }
    m_layout.endLayout();
    m_layout.setText(QString());
    return QFontMetricsF(attributesFont).size(0, lines.join(QLatin1Char('\n'))).height();
}
