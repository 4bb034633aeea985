/*
 * Writes items as a set of linked HTML pages, each a table with one row per item and one cell per
 * template column. The document is set first, because the cells look up their column entries, the
 * link settings and the picture names through it. Rows are gathered into the text of one page,
 * which goes to the folder when the page is full or the items run out. Pictures are written while
 * their cells are made, so a page's pictures are in the folder before the page that shows them.
 * The folder remembers the first failure, and that is what stops the export.
 */
#include "export/writers/VLHTMLPageWriter.h"

#include <QUrl>
#include <vector>

#include "document/VLDocument.h"
#include "export/writers/VLExportFolder.h"
#include "export/writers/VLExportImage.h"
#include "foundation/StringCategory.h"
#include "model/VLItem.h"
#include "platform/VLBundle.h"
#include "platform/VLLocalizedString.h"

namespace {

// imageCell() spells this name out again in its src attribute, so the two must change together.
const QString imagesFolder = QStringLiteral("images");
const QString navigationMarker = QStringLiteral("<!--VELLUMO NAVIGATION BAR-->");

// Both the links and the written files take their names from here, so they agree: page 1 is
// index.html, page 2 is index2.html.
QString pageFileName(int page)
{
    return page == 1 ? QStringLiteral("index.html") : QStringLiteral("index%1.html").arg(page);
}

// The page links of every page, made once per export: a page's bar is the bar of all links with
// its own link given as its number, so that a thousand pages do not format a million links.
class NavigationBars
{
public:
    explicit NavigationBars(int pageCount)
    {
        // A single page gets no links; m_links stays empty and bar() then answers an empty string.
        if (pageCount <= 1)
            return;
        m_links.reserve(std::size_t(pageCount));
        for (int page = 1; page <= pageCount; ++page) {
            if (page > 1)
                m_all += QLatin1Char(' ');
            // Taken after the space, so that the space stays in the bar when the link is replaced
            // by its number.
            const qsizetype start = m_all.size();
            m_all += QStringLiteral("<a href=\"%1\">%2</a>").arg(pageFileName(page)).arg(page);
            m_links.push_back({start, m_all.size()});
        }
    }

    QString bar(int page) const
    {
        if (page < 1 || std::size_t(page) > m_links.size())
            return {};
        // With three pages, bar(2) copies everything before the second link, puts a plain 2 in its
        // place and copies the rest: link 1, the number 2, link 3.
        const auto [start, end] = m_links[std::size_t(page - 1)];
        const QString number = QString::number(page);
        QString bar;
        bar.reserve(m_all.size() - (end - start) + number.size());
        return bar.append(QStringView(m_all).left(start)).append(number).append(QStringView(m_all).mid(end));
    }

private:
    QString m_all;
    // Where each page's link starts and ends in m_all.
    std::vector<std::pair<qsizetype, qsizetype>> m_links;
};

// A page closed because the next item did not fit ends without a line feed after "<BR>"; the last
// page has one.
QString pageEnd(bool last, const QString &bar)
{
    return QStringLiteral("</table>\n<BR>%1%2\n</body>\n</html>").arg(last ? QStringLiteral("\n") : QString(), bar);
}

// Missing, unreadable, zero and negative values all become 0, which fittedSize() takes as no limit
// and write() raises to one item per page.
int positiveInt(const QVariant &value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok && number > 0 ? number : 0;
}

} // namespace

const QString VLHTMLPageWriter::numberPerPageKey = QStringLiteral("numberPerPage");
const QString VLHTMLPageWriter::alternateRowColorsKey = QStringLiteral("alternateRowColors");
const QString VLHTMLPageWriter::multipleItemSeparatorKey = QStringLiteral("multipleItemSeparator");
const QString VLHTMLPageWriter::columnsKey = QStringLiteral("columns");
const QString VLHTMLPageWriter::headerKey = QStringLiteral("header");
const QString VLHTMLPageWriter::columnKeyKey = QStringLiteral("key");
const QString VLHTMLPageWriter::imageFormatKey = QStringLiteral("imageFormat");
const QString VLHTMLPageWriter::maxImageHeightKey = QStringLiteral("maxImageHeight");
const QString VLHTMLPageWriter::maxImageWidthKey = QStringLiteral("maxImageWidth");
const QString VLHTMLPageWriter::linkKey = QStringLiteral("link");

VLHTMLPageWriter::VLHTMLPageWriter(const VLDocument &document, const QVariantMap &exportTemplate)
    : VLHTMLPageWriter(exportTemplate, VLExportFolder::Existing::Refuse)
{
    setDocument(document);
}

VLHTMLPageWriter::VLHTMLPageWriter(const QVariantMap &exportTemplate, VLExportFolder::Existing existing)
    : m_template(exportTemplate)
    , m_existing(existing)
{
    // The header row is the same on every page, so it is built once here and pageStart() appends
    // it.
    QStringList headers;
    for (const QVariant &column : m_template.value(columnsKey).toList()) {
        const QString header = column.toMap().value(headerKey).toString();
        if (!header.isEmpty())
            headers.append(VLCategory::htmlString(header));
    }
    m_headerRow = QStringLiteral("<tr><th>") + headers.join(QStringLiteral("</th><th>")) + QStringLiteral("</th></tr>");
}

// The document and its dictionary are kept by address, not copied, so the document must outlive
// the writer's use of it. This has to run before items are written, since write() and
// htmlForItem() follow both pointers.
void VLHTMLPageWriter::setDocument(const VLDocument &document)
{
    m_document = &document;
    m_entries = &document.exportToHTMLTemplateDictionary();
    m_names = VLImageNamer(document.itemCodeTypes());
}

bool VLHTMLPageWriter::write(const VLDocument &document, const QStringList &oids, const QString &destination,
    QString *error)
{
    setDocument(document);
    // The result of the inner write() can be dropped: wherever it answers false, the folder has
    // recorded the failure, and the commit in writeFolder() then refuses and passes on the reason.
    return writeFolder(destination, m_existing, [&](VLExportFolder &folder) { write(oids, folder); }, error);
}

QString VLHTMLPageWriter::navigationBar(int page, int pageCount)
{
    return NavigationBars(pageCount).bar(page);
}

QString VLHTMLPageWriter::pageStart(int page) const
{
    // The page number is filled in before the header row is added, so a "%1" in a column's header
    // text stays as it is.
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                          "\"http://www.w3.org/TR/html4/loose.dtd\">\n<html>\n<head>\n"
                          "<title>Vellumo Export Page %1</title>\n"
                          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
                          "<link rel=\"stylesheet\" type=\"text/css\" href=\"default.css\" title=\"Default\">\n"
                          "<meta name=\"generator\" content=\"Vellumo\">\n</head>\n<body>\n"
                          "<table cellpadding=2 cellspacing=0>\n")
               .arg(page)
        + m_headerRow;
}

// Oids without an item are dropped before the pages are counted, so the page count, and with it
// every navigation bar, fits the rows that are really written.
bool VLHTMLPageWriter::write(const QStringList &oids, VLExportFolder &folder)
{
    QList<const VLItem *> items;
    items.reserve(oids.size());
    for (const QString &oid : oids) {
        if (const VLItem *item = m_document->itemForOid(oid))
            items.append(item);
    }
    QList<QVariantMap> columns;
    for (const QVariant &column : m_template.value(columnsKey).toList())
        columns.append(column.toMap());
    const qsizetype perPage = std::max(1, positiveInt(m_template.value(numberPerPageKey)));
    const bool alternate = m_template.value(alternateRowColorsKey).toBool();
    // Rounds up: 25 items at 10 per page give (25 + 9) / 10 = 3 pages. No items give 0, raised to
    // 1, so that an empty export still has its index.html.
    const int pageCount = std::max<int>(1, int((items.size() + perPage - 1) / perPage));
    const NavigationBars bars(pageCount);
    if (!folder.makeSubfolder(imagesFolder))
        return false;

    int page = 1;
    QString text = pageStart(page);
    qsizetype row = 0;
    for (const VLItem *item : std::as_const(items)) {
        // A full page is closed only when another item is waiting. With 20 items at 10 per page,
        // the second page is closed after the loop and no empty third page follows, which agrees
        // with pageCount.
        if (row >= perPage) {
            text += pageEnd(false, bars.bar(page));
            if (!folder.writeFile(pageFileName(page), text.toUtf8()))
                return false;
            text = pageStart(++page);
            row = 0;
        }
        ++row;
        QStringList cells;
        for (const QVariantMap &column : std::as_const(columns))
            cells.append(htmlForItem(item, column, folder));
        // imageCell() answers an empty cell both for an item without a picture and for a picture
        // that could not be saved; only the folder's state tells them apart.
        if (!folder.isValid())
            return false;
        // The row was counted already, so the first row of each page is 1: rows 1, 3 and 5 get the
        // class, rows 2 and 4 do not.
        text += alternate && row % 2 == 1 ? QStringLiteral("<tr class=\"even\"><td>") : QStringLiteral("<tr><td>");
        text += cells.join(QStringLiteral("</td><td>"));
        text += QStringLiteral("</td></tr>\n");
    }
    text += pageEnd(true, bars.bar(page));
    if (!folder.writeFile(pageFileName(page), text.toUtf8()))
        return false;
    // An empty style sheet is skipped and does not fail the export.
    const QByteArray styleSheet = VLBundle::dataForResource(QStringLiteral("export/default"), QStringLiteral("css"));
    return styleSheet.isEmpty() || folder.writeFile(QStringLiteral("default.css"), styleSheet);
}

// Makes the inner HTML of one cell from the column's entry in the document's dictionary. A column
// whose key is not found gives an empty cell, not an error, so the row keeps its number of cells.
// An image column also writes a file to the folder.
QString VLHTMLPageWriter::htmlForItem(const VLItem *item, const QVariantMap &column, VLExportFolder &folder)
{
    if (!item)
        return {};
    // The column's key is lowered before the lookup, so the dictionary finds only keys held in
    // lower case.
    const auto found = m_entries->constFind(column.value(columnKeyKey).toString().toLower());
    if (found == m_entries->constEnd())
        return {};
    const VLHTMLExportTemplate::Entry &entry = *found;
    const QVariant value = item->value(entry.keypath);
    // Keeps an absent number or date as an empty cell, where converting it would print 0 for a
    // number.
    const bool hasValue = value.isValid() && !value.isNull();
    QString cell;
    switch (entry.type) {
    case VLValueType::Text:
    case VLValueType::String:
        if (entry.multiple) {
            QStringList values = value.toStringList();
            for (QString &text : values)
                text = VLCategory::htmlString(text);
            // The separator is escaped already, as the template holds it.
            cell = values.join(column.value(multipleItemSeparatorKey).toString());
        } else if (VLCategory::containsNonWhitespace(value.toString())) {
            cell = VLCategory::htmlString(value.toString());
        }
        break;
    case VLValueType::Integer:
    case VLValueType::Rating:
        if (hasValue)
            cell = VLCategory::htmlString(QString::number(value.toLongLong()));
        break;
    case VLValueType::Date:
        if (hasValue)
            // A partial date as much as is known of it, as the window shows it.
            cell = VLCategory::htmlString(item->dateFormatterForKey(entry.keypath).stringFromDate(value.toDateTime()));
        break;
    case VLValueType::Boolean:
        // There is no test for a value here: an absent one converts to false and prints as No.
        cell = VLCategory::htmlString(VLLocalizedString(value.toBool() ? QStringLiteral("Yes") : QStringLiteral("No")));
        break;
    case VLValueType::Image:
        cell = imageCell(*item, entry.keypath, column, folder);
        break;
    case VLValueType::Float:
        break;
    }
    // The link goes around whatever the switch made, text or picture; without a valid address the
    // cell stays as it is.
    if (column.value(linkKey).toString() == QLatin1String("url")) {
        const QUrl url = item->urlWithAssociateTag(m_document->settings().associateTagURLSuffix);
        if (url.isValid() && !url.isEmpty())
            cell = QStringLiteral("<a href=\"%1\" target=_blank>").arg(VLCategory::htmlString(url.toString())) + cell
                + QStringLiteral("</a>");
    }
    return cell;
}

// Saves the item's picture in the images folder and answers the tag that shows it. An item without
// a picture returns before a name is asked for or a file made.
QString VLHTMLPageWriter::imageCell(
    const VLItem &item, const QString &keypath, const QVariantMap &column, VLExportFolder &folder)
{
    const QImage image = VLExportImage::imageForItem(item, keypath);
    if (image.isNull())
        return {};
    // Any format other than "jpeg", a missing one included, gives PNG. The extension also serves
    // as the format name handed to the encoder.
    const bool jpeg = column.value(imageFormatKey).toString() == QLatin1String("jpeg");
    const QString extension = jpeg ? QStringLiteral("jpg") : QStringLiteral("png");
    const QImage fitted = VLExportImage::fittedImage(
        image, positiveInt(column.value(maxImageWidthKey)), positiveInt(column.value(maxImageHeightKey)));
    const QString name = m_names.nameFor(item) + QLatin1Char('.') + extension;
    // The alternative text ends at the first dot of the name, not the last: "a.b.png" gives "a".
    const QString alt = name.section(QLatin1Char('.'), 0, 0);
    if (!folder.writeImage(imagesFolder + QLatin1Char('/') + name, fitted, extension.toLatin1()))
        return {};
    // Both values are filled in by one arg() call, so a "%2" within a file name is not taken for a
    // placeholder.
    return QStringLiteral("<img src=\"images/%1\" alt=\"%2\" border=0>")
        .arg(VLCategory::htmlString(name), VLCategory::htmlString(alt));
}
