#pragma once

#include <QFont>
#include <QList>
#include <QPointer>
#include <QTextDocument>
#include <QWidget>
#include <memory>
#include <optional>

#include "print/VLLongTextFitting.h"
#include "print/VLPrintColumn.h"

class QFormLayout;
class QLabel;
class VLItem;

// The box at the bottom of a printed page that holds an item's long texts; the page draws them,
// clipped to the box.
class VLLongTextBox : public QWidget
{
public:
    explicit VLLongTextBox(QWidget *parent = nullptr);

    QTextDocument &document() { return m_document; }
    // The laid-out size of the texts at the box's width.
    QSizeF usedSize();

private:
    QTextDocument m_document;
};

// One printed page of an item: its cover, its title, label and value rows of the kind's main
// attributes and its long texts in a box at the bottom, dark on white whatever the window's look.
// A kind's page names its rows; everything else is here.
class VLSingleItemPrintView : public QWidget
{
public:
    // One label and value row: the label's "_" key and the attribute it shows.
    struct Row
    {
        QString labelKey;
        VLPrintColumn column;
    };

    // The page of the kind's item type ("Book", "Album", "Movie", "Comic"); none for another type.
    static std::unique_ptr<VLSingleItemPrintView> forType(const QString &itemType);
    // The text of a "_" label key: the key without its "_" in the strings table "Print"; nothing
    // for any other key.
    static std::optional<QString> valueForUndefinedKey(const QString &key);

    explicit VLSingleItemPrintView(const QList<Row> &rows);

    QFont labelFont() const { return m_labelFont; }
    QFont valueFont() const { return m_valueFont; }
    VLItem *item() const { return m_item; }
    VLLongTextBox *longTextView() const { return m_longTextView; }
    const QList<Row> &rows() const { return m_rows; }
    // The value shown beside each row's label.
    QStringList valueTexts() const;
    QString titleText() const;

    // Shows the item, its long texts fitted into the box at the page's present size.
    void setItem(VLItem *item);
    // Draws the page as laid out, its origin at the painter's. Texts and lines stay texts and
    // lines on any device (a widget renders onto a printer through a picture of pixels).
    void paintPage(QPainter &painter) const;

    // The item's long texts, each trimmed, empty unless it has content.
    static VLLongTextFitting::Texts longTextDictionary(const VLItem &item);
    // Titles and texts of the non-empty entries, one under another.
    void setTextString(const VLLongTextFitting::Texts &texts);
    // Sets the texts into the box, cutting until they fit. Answers the passes that cut.
    int updateLongTextWithDictionary(VLLongTextFitting::Texts texts);

private:
    QFont m_labelFont;
    QFont m_valueFont;
    QList<Row> m_rows;
    VLItem *m_item = nullptr;
    QLabel *m_cover = nullptr;
    QLabel *m_title = nullptr;
    QList<QLabel *> m_values;
    // Every label of the page, in the order they are drawn.
    QList<QLabel *> m_labels;
    VLLongTextBox *m_longTextView = nullptr;
};
