#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "document/VLValueType.h"

struct VLDocumentKind;

// One column an item table or the delimited-text export can show: the item attribute it shows
// (its identifier), its translated header, the width of a newly added column and its kind of cell
// ("image" for a picture cell, else "text" for a wrapping text cell).
struct VLColumnDescription
{
    QString identifier;
    QString title;
    double width = 100.0;
    VLValueType type = VLValueType::Text;

    bool operator==(const VLColumnDescription &) const = default;
};

// A kind's column tables: which attributes its item tables and its delimited-text export can show
// and under which titles, and in which order and under which titles the Options panel offers them.
// Every kind shares the common columns and adds its own; titles are translated when the table is
// made. The description column is offered to the export only.
class VLDocumentColumns
{
public:
    static constexpr double columnWidth = 100.0;

    // The kind's tables, made on first request and kept for the run.
    static const VLDocumentColumns &forKind(const VLDocumentKind &kind);
    // The kind's tables made afresh, with the translations in force now.
    static VLDocumentColumns make(const VLDocumentKind &kind);

    // The columns and Options titles every kind shares, made afresh on every call.
    static QMap<QString, VLColumnDescription> commonExportColumns();
    // Options title -> column id.
    static QMap<QString, QString> commonOptionsTitles();

    // Column id -> description: every column the export can write.
    const QMap<QString, VLColumnDescription> &exportColumns() const { return m_exportColumns; }
    // The same without the export-only columns: what the item tables can show.
    const QMap<QString, VLColumnDescription> &columns() const { return m_columns; }
    // The item-table column of the id; nothing for an id the tables cannot show.
    const VLColumnDescription *column(const QString &identifier) const;
    // Translated Options title -> column id, one for every item-table column.
    const QMap<QString, QString> &optionsTitles() const { return m_optionsTitles; }
    // Every Options title, sorted as the user's language orders them, without regard to case: the
    // Options panel's check boxes in order.
    const QStringList &displayColumnKeys() const { return m_displayColumnKeys; }
    // At index i the column id of the Options title at index i of displayColumnKeys().
    const QStringList &columnKeys() const { return m_columnKeys; }

private:
    QMap<QString, VLColumnDescription> m_exportColumns;
    QMap<QString, VLColumnDescription> m_columns;
    QMap<QString, QString> m_optionsTitles;
    QStringList m_displayColumnKeys;
    QStringList m_columnKeys;
};
