#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// A saved arrangement of the library's item table: its font size, row height and the shown
// columns, left to right, each a dictionary {"identifier": text, "width": number}. Layouts are not
// stored objects: the library keeps them in its package as an array of layout dictionaries.
class VLLayout
{
public:
    // A column of the item table as a layout reads it; a column without an identifier is not kept.
    struct TableColumn
    {
        QString identifier;
        double width = 0.0;
    };

    static const QString nameKey;
    static const QString fontSizeKey;
    static const QString rowHeightKey;
    static const QString columnsKey;
    static const QString identifierKey;
    static const QString widthKey;

    // The font size of a new layout: the size of the small control font.
    static constexpr double smallSystemFontSize = 11.0;
    static constexpr double defaultRowHeight = 62.0;
    // A stored font size or row height above this cannot lay out a row and is not taken.
    static constexpr double largestStoredSize = 1000.0;

    // The empty name, the small font size, the default row height, no columns.
    VLLayout();
    // A null name counts as the empty name; the font size, the row height and every column width
    // are at least 1.0.
    VLLayout(const QString &name, double fontSize, double rowHeight, const QList<TableColumn> &tableColumns);
    // A layout dictionary: missing numbers give 1.0, a font size or row height that is no finite
    // number or above largestStoredSize its default, a missing name the empty name; "columns" is
    // taken as it is stored, and anything other than an array counts as no columns.
    explicit VLLayout(const QVariantMap &dictionary);

    QString name() const { return m_name; }
    double fontSize() const { return m_fontSize; }
    double rowHeight() const { return m_rowHeight; }
    QVariantList columns() const { return m_columns; }
    // Which layout this is: every layout made gets a new identity, and its copies share it. The
    // window tells the current layout and the marked one apart by it, since two layouts may hold
    // equal values.
    quint64 identity() const { return m_identity; }
    bool isSameLayout(const VLLayout &other) const { return m_identity == other.m_identity; }

    // The setters keep what they are given, without the floor of the constructors.
    void setName(const QString &name) { m_name = name; }
    void setFontSize(double fontSize) { m_fontSize = fontSize; }
    void setRowHeight(double rowHeight) { m_rowHeight = rowHeight; }
    void setColumns(const QVariantList &columns) { m_columns = columns; }

    // The layout dictionary; a null name is left out.
    QVariantMap dictionary() const;
    void handleTableColumns(const QList<TableColumn> &tableColumns);

    // One layout per dictionary, in order; an element that is no dictionary gives none.
    static QList<VLLayout> layoutsFromArray(const QVariantList &array);
    static QVariantList columnsForTableColumns(const QList<TableColumn> &tableColumns);

private:
    static quint64 newIdentity();

    quint64 m_identity = newIdentity();
    QString m_name;
    double m_fontSize = 1.0;
    double m_rowHeight = 1.0;
    QVariantList m_columns;
};
