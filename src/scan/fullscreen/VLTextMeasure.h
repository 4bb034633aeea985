#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

// The height a text takes when it is wrapped at a width as a text view would wrap it: the text is
// broken into lines in one font, the lines are joined with line breaks and the joined text is sized
// in another font without further wrapping. The full-screen views size their fonts with it; each
// keeps one and reuses it for every measurement.
class VLTextMeasure
{
public:
    qreal heightForString(const QString &text, const QFont &font, qreal width, const QFont &attributesFont);

private:
    QTextLayout m_layout;
};
