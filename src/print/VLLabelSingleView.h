#pragma once

#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QWidget>

// The preview of one label with the text one item would print on it. Every template's label is
// drawn to one scale, set by the largest cell width and height of all templates, so that labels
// of different templates compare by size.
class VLLabelSingleView : public QWidget
{
    Q_OBJECT

public:
    explicit VLLabelSingleView(QWidget *parent = nullptr);

    QVariantMap labelDictionary() const { return m_labelDictionary; }
    QString printString() const { return m_printString; }
    double maxCellWidthInInches() const { return m_maxCellWidthInInches; }
    double maxCellHeightInInches() const { return m_maxCellHeightInInches; }

    void setLabelDictionary(const QVariantMap &labelDictionary);
    void setPrintString(const QString &printString);
    void setMaxCellWidthInInches(double width);
    void setMaxCellHeightInInches(double height);

    // The label drawn in an area of that size; empty without a usable template or scale.
    QRectF labelRect(const QSizeF &area) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVariantMap m_labelDictionary;
    QString m_printString;
    double m_maxCellWidthInInches = 0.0;
    double m_maxCellHeightInInches = 0.0;
};
