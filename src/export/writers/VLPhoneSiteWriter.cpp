#include "export/writers/VLPhoneSiteWriter.h"

#include <QFileInfo>
#include <QUrl>
#include <vector>

#include "document/VLDocument.h"
#include "export/writers/VLExportFolder.h"
#include "export/writers/VLExportImage.h"
#include "foundation/ImageCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLParallelRuns.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLShopLinks.h"
#include "model/VLSmartList.h"
#include "platform/VLBundle.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLNamedImages.h"

namespace {

const QString imagesFolder = QStringLiteral("images");
const QString itemsFolder = QStringLiteral("items");
const QString coverKeypath = QStringLiteral("largestImageAvailable");
// The drawings of the site's pictures are resources/images/site-<name>.svg.
const QString pictureDrawingPrefix = QStringLiteral("site-");
const QString placeholder = QStringLiteral("&nbsp;");
const QByteArray coverFormat = QByteArrayLiteral("jpg");

const QString documentStart = QStringLiteral(
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\"><html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\" /><title>%1</title>");
const QString viewportTags = QStringLiteral(
    "<meta name=\"viewport\" content=\"width=320; initial-scale=1.0; maximum-scale=1.0; user-scalable=0;\" />"
    "<meta name=\"format-detection\" content=\"telephone=no\" />");
const QString generatorTag = QStringLiteral("<meta name=\"generator\" content=\"Vellumo\" />");
const QString scriptsTemplate = QStringLiteral(
    "<script type=\"application/x-javascript\">addEventListener(\"load\",function(){setTimeout(updateLayout,100);},"
    "false);function updateLayout(){window.scrollTo(0,1);}</script><script src=\"%1jquery.js\" "
    "type=\"text/javascript\"></script><script src=\"%1%2\" type=\"text/javascript\"></script>");
const QString entryEnd = QStringLiteral("</span><span class=\"dd\">%1</span></span><img src=\"images/arrow.png\" "
                                        "class=\"arrow\" alt=\"\" width=\"10\" height=\"16\" /></li>");
const QString pageEnd = QStringLiteral("</ul></body></html>");

QString escaped(const QString &text)
{
    return VLCategory::htmlString(text);
}

// The text escaped, or the placeholder when it is blank.
QString shownText(const QString &text)
{
    return VLCategory::containsNonWhitespace(text) ? escaped(text) : placeholder;
}

QString mainScripts()
{
    return scriptsTemplate.arg(QString(), QStringLiteral("iphone.js"));
}

QString itemScripts()
{
    return scriptsTemplate.arg(QStringLiteral("../"), QStringLiteral("iphoneItem.js"));
}

QString backText()
{
    return escaped(VLLocalizedString(QStringLiteral("back"), QStringLiteral("ExportHTML")));
}

QString title(const VLItem *item)
{
    return item ? item->value(QStringLiteral("title")).toString() : QString();
}

} // namespace

const QStringList VLPhoneSiteWriter::scriptNames = {QStringLiteral("iphone.css"), QStringLiteral("jquery.js"),
    QStringLiteral("iphone.js"), QStringLiteral("iphoneItem.js")};

QList<VLPhoneSiteWriter::Picture> VLPhoneSiteWriter::pictures(const QString &xmlTagNameSingular)
{
    const QSize arrow(10, 16);
    const QSize listIcon(34, 34);
    const QSize band(8, 44);
    return {
        {QStringLiteral("arrow"), arrow},
        {QStringLiteral("arrowSelected"), arrow},
        {QStringLiteral("backButton"), QSize(14, 30)},
        {QStringLiteral("listNormal"), listIcon},
        {QStringLiteral("listNormalSelected"), listIcon},
        {QStringLiteral("listSmart"), listIcon},
        {QStringLiteral("listSmartSelected"), listIcon},
        {QStringLiteral("selectedRow"), band},
        {QStringLiteral("toolbar"), band},
        // The picture a phone keeps for the site on its home screen.
        {QStringLiteral("iphone-") + xmlTagNameSingular, QSize(57, 57)},
        {QStringLiteral("icon-") + xmlTagNameSingular, listIcon},
    };
}

VLPhoneSiteWriter::VLPhoneSiteWriter(const VLDocument &document)
    : m_document(document)
{
}

bool VLPhoneSiteWriter::write(bool exportAll, const QList<VLList *> &chosenLists, VLExportFolder &folder)
{
    m_exportedOids.clear();
    m_exported.clear();
    m_coverSizes.clear();
    m_itemRows.clear();
    const QStringList wide = m_document.formatiPhoneKeysWide();
    for (const QString &key : m_document.formatiPhoneKeys()) {
        const VLLabelAndPhoneKeys::PhoneKey phoneKey = m_document.formatiPhoneKey(key);
        m_itemRows.append({phoneKey.attributeKey, VLCategory::nonBreakingSpaceString(escaped(phoneKey.label.toLower())),
            wide.contains(key)});
    }
    m_fileNames.clear();
    m_fileNamer = VLImageNamer({});
    if (!folder.makeSubfolder(imagesFolder) || !folder.makeSubfolder(itemsFolder))
        return false;

    const QList<VLList *> lists = exportAll ? m_document.itemLists() : chosenLists;
    QList<QStringList> listOids;
    for (const VLList *list : lists) {
        listOids.append(list->itemOids());
        noteExported(listOids.last());
    }
    const VLList *main = m_document.mainList();
    const QStringList libraryOids = exportAll ? (main ? main->itemOids() : QStringList()) : m_exportedOids;
    noteExported(libraryOids);
    if (!writeCovers(folder))
        return false;

    for (qsizetype index = 0; index < lists.size(); ++index) {
        if (!writeListPage(QStringLiteral("%1.html").arg(index), lists.at(index)->value(VLList::nameKey).toString(),
                listOids.at(index), false, folder))
            return false;
    }
    if (!writeListPage(
            QStringLiteral("library.html"), VLLocalizedString(QStringLiteral("Library")), libraryOids, true, folder))
        return false;
    // The pages are made here, where the store may be read, and written a batch at a time on a few
    // threads: making the files is most of the work.
    constexpr qsizetype pagesPerBatch = 256;
    QList<VLExportFolder::File> pages;
    for (const QString &oid : std::as_const(m_exportedOids)) {
        pages.append(itemPage(oid));
        if (pages.size() == pagesPerBatch) {
            if (!folder.writeFiles(pages))
                return false;
            pages.clear();
        }
    }
    return folder.writeFiles(pages) && writeIndexPage(lists, folder) && writeResources(folder);
}

void VLPhoneSiteWriter::noteExported(const QStringList &oids)
{
    for (const QString &oid : oids) {
        if (m_exported.contains(oid))
            continue;
        m_exported.insert(oid);
        m_exportedOids.append(oid);
        // Names are given in the order the oids are met, which settles which of two alike gets the
        // plain one.
        fileNameFor(oid);
    }
}

QString VLPhoneSiteWriter::fileNameFor(const QString &oid)
{
    const auto found = m_fileNames.constFind(oid);
    if (found != m_fileNames.constEnd())
        return *found;
    const QString name = m_fileNamer.nameForText(oid);
    m_fileNames.insert(oid, name);
    return name;
}

bool VLPhoneSiteWriter::writeListPage(const QString &fileName, const QString &pageTitle, const QStringList &oids,
    bool libraryForm, VLExportFolder &folder)
{
    const QString heading = escaped(pageTitle);
    QString page = documentStart.arg(heading) + QStringLiteral("<link rel=\"stylesheet\" href=\"iphone.css\" />")
        + viewportTags + generatorTag + mainScripts()
        + QStringLiteral("</head><body onunload=\"reset();\"><img src=\"images/arrowSelected.png\" "
                         "class=\"hiddenImage\" alt=\"\" /><img src=\"images/selectedRow.png\" class=\"hiddenImage\" "
                         "alt=\"\" /><div class=\"toolbar\"><a class=\"blackLeft button\" href=\"index.html\">&nbsp;")
        + backText() + QStringLiteral("&nbsp;</a><h1 id=\"pageTitle\">") + heading + QStringLiteral("</h1></div><ul>");
    for (const QString &oid : oids)
        page += entry(oid, libraryForm);
    page += pageEnd;
    return folder.writeFile(fileName, page.toUtf8());
}

QString VLPhoneSiteWriter::entry(const QString &oid, bool libraryForm)
{
    const VLItem *item = m_document.itemForOid(oid);
    const QString name = escaped(fileNameFor(oid));
    QString text = QStringLiteral("<li href=\"items/%1.html\">").arg(name);
    const auto sizes = m_coverSizes.constFind(oid);
    if (sizes != m_coverSizes.constEnd()) {
        // The library page's picture tag has a blank before its end, the list pages' none.
        text += QStringLiteral("<img src=\"images/%1.jpg\" class=\"itemEntry\" alt=\"\" width=\"%2\" height=\"%3\"%4/>")
                    .arg(name)
                    .arg(sizes->small.width())
                    .arg(sizes->small.height())
                    .arg(libraryForm ? QStringLiteral(" ") : QString());
    }
    text += QStringLiteral("<span class=\"content\"><span class=\"dt\">") + shownText(title(item));
    return text + entryEnd.arg(subtitle(item));
}

// The store is read on this thread alone. Decoding, scaling and encoding, most of a cover's time,
// are shared with a few threads a batch at a time, so that only a batch of pictures is held.
bool VLPhoneSiteWriter::writeCovers(VLExportFolder &folder)
{
    struct Cover
    {
        QString oid;
        QByteArray data;
        bool decoded = false;
        QImage small;
        QImage large;
    };
    constexpr qsizetype coversPerBatch = 64;
    std::vector<Cover> batch;
    const auto writeBatch = [&] {
        const auto scale = [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t index = begin; index < end; ++index) {
                Cover &cover = batch[index];
                const QImage image = VLExportImage::imageFromData(cover.data);
                if (image.isNull())
                    continue;
                const bool byWidth = image.width() > image.height();
                const auto scaled = [&](int side) {
                    return byWidth ? VLCategory::imageWithWidth(image, side) : VLCategory::imageWithHeight(image, side);
                };
                cover.decoded = true;
                cover.small = scaled(smallCoverSide);
                cover.large = scaled(largeCoverSide);
            }
        };
        VLParallelRuns::run(batch.size(), VLParallelRuns::runsFor(batch.size(), 2), scale);
        QList<VLExportFolder::Image> images;
        for (const Cover &cover : batch) {
            if (!cover.decoded)
                continue;
            const QString name = imagesFolder + QLatin1Char('/') + fileNameFor(cover.oid);
            images.append({name + QStringLiteral(".jpg"), cover.small, coverFormat});
            images.append({name + QStringLiteral("_L.jpg"), cover.large, coverFormat});
        }
        if (!folder.writeImages(images))
            return false;
        for (const Cover &cover : batch) {
            if (cover.decoded)
                m_coverSizes.insert(cover.oid, {cover.small.size(), cover.large.size()});
        }
        batch.clear();
        return true;
    };
    for (const QString &oid : std::as_const(m_exportedOids)) {
        const VLItem *item = m_document.itemForOid(oid);
        if (!item || !item->hasCoverImage())
            continue;
        batch.push_back({oid, VLExportImage::imageDataForItem(*item, coverKeypath)});
        if (qsizetype(batch.size()) == coversPerBatch && !writeBatch())
            return false;
    }
    return batch.empty() || writeBatch();
}

QString VLPhoneSiteWriter::subtitle(const VLItem *item) const
{
    if (!item)
        return placeholder;
    const QVariant value = item->value(m_document.formatiPhoneSubtitleKey());
    const bool isList = value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList;
    return shownText(isList ? value.toStringList().join(QStringLiteral(", ")) : value.toString());
}

VLExportFolder::File VLPhoneSiteWriter::itemPage(const QString &oid)
{
    const VLItem *item = m_document.itemForOid(oid);
    const QString itemTitle = title(item);
    const bool titled = VLCategory::containsNonWhitespace(itemTitle);
    const QString pageTitle = escaped(titled ? itemTitle : VLLocalizedString(QStringLiteral("Untitled")));
    const QString headerTitle = titled ? escaped(itemTitle) : placeholder;
    const QString name = escaped(fileNameFor(oid));

    QString page = documentStart.arg(pageTitle) + QStringLiteral("<link rel=\"stylesheet\" href=\"../iphone.css\" />")
        + viewportTags + generatorTag + itemScripts()
        + QStringLiteral("</head><body><img src=\"../images/selectedRow.png\" class=\"hiddenImage\" alt=\"\" />"
                         "<div class=\"toolbar\"><a class=\"blackLeft button\" "
                         "href=\"javascript:history.back();\">&nbsp;")
        + backText() + QStringLiteral("&nbsp;</a><h1 id=\"pageTitle\">") + pageTitle
        + QStringLiteral("</h1></div><div class=\"itemHeader\"><div class=\"itemCover\">");
    const auto sizes = m_coverSizes.constFind(oid);
    if (sizes != m_coverSizes.constEnd())
        page += QStringLiteral("<img src=\"../images/%1_L.jpg\" alt=\"\" width=\"%2\" height=\"%3\" />")
                    .arg(name)
                    .arg(sizes->large.width())
                    .arg(sizes->large.height());
    page += QStringLiteral("</div><div class=\"itemTitle\">") + headerTitle
        + QStringLiteral("</div><div class=\"itemSubtitle\">") + subtitle(item)
        + QStringLiteral("</div></div><div class=\"itemData\"><table cellspacing=\"0\">");
    if (item)
        page += itemRows(*item) + linkRows(*item);
    else
        page += QStringLiteral("</table>");
    page += QStringLiteral("<p /></div></body></html>");
    return {itemsFolder + QLatin1Char('/') + fileNameFor(oid) + QStringLiteral(".html"), page.toUtf8()};
}

QString VLPhoneSiteWriter::itemRows(const VLItem &item) const
{
    QString narrowRows;
    QString wideBlocks;
    for (const ItemRow &row : m_itemRows) {
        const QString value = item.exportToIPodStringForKey(row.attributeKey);
        if (!VLCategory::containsNonWhitespace(value))
            continue;
        const QString &label = row.label;
        if (row.wide) {
            wideBlocks
                += QStringLiteral("<br /><table cellspacing=\"0\"><tr><th class=\"wideTitle\">%1</th></tr><tr><td>"
                                  "%2</td></tr></table>")
                       .arg(label, escaped(value));
        } else {
            const QString rowClass = narrowRows.isEmpty() ? QStringLiteral(" class=\"top\"") : QString();
            narrowRows += QStringLiteral("<tr><th%1>%2</th><td%1>%3</td></tr>").arg(rowClass, label, escaped(value));
        }
    }
    return narrowRows + QStringLiteral("</table>") + wideBlocks;
}

QString VLPhoneSiteWriter::linkRows(const VLItem &item) const
{
    QString rows;
    for (const QVariant &entry : item.urlDictionariesWithAssociateTag(m_document.settings().associateTagURLSuffix)) {
        const QVariantMap link = entry.toMap();
        const QString site = link.value(VLShopLinks::siteKey).toString();
        const QUrl url = link.value(VLShopLinks::urlKey).toUrl();
        if (site.isEmpty() || !url.isValid() || url.isEmpty())
            continue;
        rows += QStringLiteral("<tr><td class=\"wide url\" href=\"%1\">%2</td></tr>")
                    .arg(escaped(url.toString(QUrl::FullyEncoded)), escaped(site));
    }
    return rows.isEmpty()
        ? QString()
        : QStringLiteral("<br /><table cellspacing=\"0\" class=\"link\">") + rows + QStringLiteral("</table>");
}

QString VLPhoneSiteWriter::countText(qsizetype count) const
{
    return escaped(VLDocument::displayTextForInt(count, m_document.itemNameSingular(), m_document.itemNamePlural()));
}

bool VLPhoneSiteWriter::writeIndexPage(const QList<VLList *> &lists, VLExportFolder &folder)
{
    QString displayName = QFileInfo(m_document.packagePath()).completeBaseName();
    if (displayName.isEmpty())
        displayName = m_document.mediaTypeDisplayName();
    const QString heading = escaped(displayName);
    const QString tag = escaped(m_document.xmlTagNameSingular());
    QString page = documentStart.arg(heading) + QStringLiteral("<link rel=\"stylesheet\" href=\"iphone.css\" />")
        + viewportTags + QStringLiteral("<link rel=\"apple-touch-icon\" href=\"images/iphone-%1.png\" />").arg(tag)
        + generatorTag + mainScripts()
        + QStringLiteral(
            "</head><body onunload=\"reset();\"><img src=\"images/arrowSelected.png\" class=\"hiddenImage\" alt=\"\" "
            "/><img src=\"images/listNormalSelected.png\" class=\"hiddenImage\" alt=\"\" /><img "
            "src=\"images/listSmartSelected.png\" class=\"hiddenImage\" alt=\"\" /><img src=\"images/selectedRow.png\" "
            "class=\"hiddenImage\" alt=\"\" /><div class=\"toolbar main\"><h1 id=\"pageTitle\">")
        + heading + QStringLiteral("</h1></div><ul>");
    page += QStringLiteral("<li href=\"library.html\"><img src=\"images/icon-%1.png\" class=\"icon\" alt=\"\" "
                           "width=\"34\" height=\"34\" /><span class=\"content\"><span class=\"dt\">%2")
                .arg(tag, escaped(VLLocalizedString(QStringLiteral("Library"))))
        + entryEnd.arg(countText(m_exportedOids.size()));
    for (qsizetype index = 0; index < lists.size(); ++index) {
        const VLList *list = lists.at(index);
        const bool smart = dynamic_cast<const VLSmartList *>(list) != nullptr;
        page += QStringLiteral("<li href=\"%1.html\"><img src=\"images/%2.png\" class=\"%3\" alt=\"\" width=\"34\" "
                               "height=\"34\" /><span class=\"content\"><span class=\"dt\">%4")
                    .arg(QString::number(index), smart ? QStringLiteral("listSmart") : QStringLiteral("listNormal"),
                        smart ? QStringLiteral("iconSmart") : QStringLiteral("iconNormal"),
                        escaped(list->value(VLList::nameKey).toString()))
            + entryEnd.arg(countText(list->itemOids().size()));
    }
    page += pageEnd;
    return folder.writeFile(QStringLiteral("index.html"), page.toUtf8());
}

bool VLPhoneSiteWriter::writeResources(VLExportFolder &folder)
{
    for (const QString &script : scriptNames) {
        const QFileInfo name(script);
        const QByteArray data
            = VLBundle::dataForResource(QStringLiteral("export/iphone/") + name.completeBaseName(), name.suffix());
        // A resource the program lacks is simply absent from the site.
        if (!data.isEmpty() && !folder.writeFile(script, data))
            return false;
    }
    for (const Picture &picture : pictures(m_document.xmlTagNameSingular())) {
        const QImage image = VLNamedImages::image(pictureDrawingPrefix + picture.name, picture.size);
        if (!image.isNull()
            && !folder.writeImage(imagesFolder + QLatin1Char('/') + picture.name + QStringLiteral(".png"), image,
                QByteArrayLiteral("png")))
            return false;
    }
    return true;
}
