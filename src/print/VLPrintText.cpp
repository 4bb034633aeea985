/*
 * Wraps, measures, fits and draws printed text, with wrappedLines as the common base. Heights are
 * the number of wrapped lines times the font's line spacing, and draw() steps down by that same
 * spacing, so what was measured is what gets drawn. A caller runs fitToRect first and passes its
 * result to draw, which does no wrapping of its own.
 */
#include "print/VLPrintText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include "foundation/StringCategory.h"
#include "foundation/VLFont.h"
#include "platform/VLValue.h"

QFont VLPrintText::printFont(double size)
{
    return VLFont::fontWithName(QStringLiteral("Helvetica"), size);
}

QStringList VLPrintText::wrappedLines(const QString &text, const QFont &font, double width)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    // The layout breaks lines at line separators, not at line feeds; the two have one length.
    QString laidOut = text;
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laidOut, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how many characters the line takes, so it must be set before the
        // line's start and length are read.
        line.setLineWidth(width);
        // A line break of the text ends its line; it is not drawn.
        QString part = text.mid(line.textStart(), line.textLength());
        // A loop, since "\r\n" leaves two characters to remove. In "a\n\nb" the middle line
        // becomes empty but still counts towards the height.
        while (part.endsWith(QLatin1Char('\n')) || part.endsWith(QLatin1Char('\r')))
            part.chop(1);
        lines.append(part);
    }
    layout.endLayout();
    return lines;
}

double VLPrintText::heightForString(const QString &text, const QFont &font, double width)
{
    return wrappedLines(text, font, width).size() * QFontMetricsF(font).lineSpacing();
}

VLPrintText::Fitted VLPrintText::fitToRect(const QString &text, const QRectF &rect)
{
    Fitted fitted;
    double height = 0.0;
    // Tries 15, 14 and so on down to 5. If even 5 is too tall, the loop runs out with the font,
    // lines and height of size 5 still in place.
    for (double size = largestFittingSize; size >= smallestFittingSize; size -= 1.0) {
        fitted.font = printFont(size);
        fitted.lines = wrappedLines(text, fitted.font, rect.width());
        height = fitted.lines.size() * QFontMetricsF(fitted.font).lineSpacing();
        if (height <= rect.height())
            break;
    }
    fitted.rect = rect;
    // Half of the spare height goes above and half below: 60 points of text in a rectangle 100
    // high moves the top down by 20.
    if (rect.height() > height) {
        const double inset = (rect.height() - height) / 2.0;
        fitted.rect.adjust(0.0, inset, 0.0, -inset);
    }
    return fitted;
}

void VLPrintText::draw(QPainter &painter, const Fitted &fitted)
{
    const QFontMetricsF metrics(fitted.font);
    painter.save();
    painter.setFont(fitted.font);
    painter.setPen(Qt::black);
    // drawText at a point takes the baseline, so the first line starts one ascent below the top.
    double baseline = fitted.rect.top() + metrics.ascent();
    for (const QString &line : fitted.lines) {
        painter.drawText(QPointF(fitted.rect.left(), baseline), line);
        baseline += metrics.lineSpacing();
    }
    painter.restore();
}

QString VLPrintText::labelText(const QVariant &value)
{
    if (VLValue::isNothing(value))
        return {};
    // QVariant::toString() gives no text for a list of several entries, so lists are joined first.
    const QString text = value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList
        ? value.toStringList().join(QStringLiteral(", "))
        : value.toString();
    return VLCategory::stringByTrimmingWhitespace(text);
}
