/*
 * Writes a whole library or chosen lists as a folder of static pages for a phone: an index, a page
 * per list, a library page, a page per item, and the covers, scripts and pictures they show.
 * write() first numbers the exported oids, and that number is the index into the values and texts
 * that tie the later steps together. writePagesAndCovers() then reads items on the calling thread
 * while covers and item pages are made on others, and leaves a finished list entry for each item.
 * The list pages are joined from these entries, so they must come afterwards. The index page and
 * the resources come last, and a failed write ends the export with false.
 */
#include "export/writers/VLPhoneSiteWriter.h"

#include <QFileInfo>
#include <QUrl>
#include <algorithm>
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
// This is markup already, so it must not go through escaped(), which would show it as text.
const QString placeholder = QStringLiteral("&nbsp;");
const QByteArray coverFormat = QByteArrayLiteral("jpg");

const QString documentStart = QStringLiteral(
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\"><html xmlns=\"http://www.w3.org/1999/xhtml\"><head>"
    "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\" /><title>");
const QString titleEnd = QStringLiteral("</title>");
const QString viewportTags = QStringLiteral(
    "<meta name=\"viewport\" content=\"width=320; initial-scale=1.0; maximum-scale=1.0; user-scalable=0;\" />"
    "<meta name=\"format-detection\" content=\"telephone=no\" />");
const QString generatorTag = QStringLiteral("<meta name=\"generator\" content=\"Vellumo\" />");
// %1 is the path from the page to the site's root, used for both scripts, and %2 is the script for
// the page's kind.
const QString scriptsTemplate = QStringLiteral(
    "<script type=\"application/x-javascript\">addEventListener(\"load\",function(){setTimeout(updateLayout,100);},"
    "false);function updateLayout(){window.scrollTo(0,1);}</script><script src=\"%1jquery.js\" "
    "type=\"text/javascript\"></script><script src=\"%1%2\" type=\"text/javascript\"></script>");
// Closes the list that the heads of the index and list pages leave open. Item pages have no such
// list and write their own end.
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
    // Item pages lie one folder below the root, hence the "../".
    return scriptsTemplate.arg(QStringLiteral("../"), QStringLiteral("iphoneItem.js"));
}

QString backText()
{
    return escaped(VLLocalizedString(QStringLiteral("back"), QStringLiteral("ExportHTML")));
}

QString title(const VLItem *item)
{
    return item->value(QStringLiteral("title")).toString();
}

// A cover's picture tag without its end, which each page writes its own way.
void appendPictureTag(QString &text, const QString &source, const QString &classAttribute, QSize size)
{
    // Source and class attribute go in as they are: the source must be escaped already, and a
    // class attribute must begin with a blank to stand apart from the quote before it.
    text += QStringLiteral("<img src=\"");
    text += source;
    text += QLatin1Char('"');
    text += classAttribute;
    text += QStringLiteral(" alt=\"\" width=\"");
    text += QString::number(size.width());
    text += QStringLiteral("\" height=\"");
    text += QString::number(size.height());
    text += QLatin1Char('"');
}

// A round of the pages and covers makes at most this many covers and reads the values of at most
// this many items, so that the reading of a round is soon done and the other threads soon have
// pages to make.
constexpr qsizetype usualCoversPerRound = 128;
constexpr qsizetype usualItemsReadPerRound = 1024;
// These two are shared by all writers in the program, and setRoundSizes() changes them.
qsizetype coversPerRound = usualCoversPerRound;
qsizetype itemsReadPerRound = usualItemsReadPerRound;

} // namespace

const QStringList VLPhoneSiteWriter::scriptNames = {QStringLiteral("iphone.css"), QStringLiteral("jquery.js"),
    QStringLiteral("iphone.js"), QStringLiteral("iphoneItem.js")};

// Each name serves twice: with the drawing prefix it finds the drawing, and alone it is the file
// name under "images/". The last two depend on the library's kind, and the index page builds the
// same names for its links.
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

// Zero or a negative number brings back the usual size, so setRoundSizes(0, 0) undoes an earlier
// call. The sizes must stay above zero because writePagesAndCovers() divides by them.
void VLPhoneSiteWriter::setRoundSizes(qsizetype covers, qsizetype items)
{
    coversPerRound = covers > 0 ? covers : usualCoversPerRound;
    itemsReadPerRound = items > 0 ? items : usualItemsReadPerRound;
}

VLPhoneSiteWriter::VLPhoneSiteWriter(bool exportAll, const QList<VLList *> &lists)
    : m_exportAll(exportAll)
    , m_lists(lists)
{
}

// Meant for the folder form of write(), which uses m_document from its start without setting it.
VLPhoneSiteWriter::VLPhoneSiteWriter(const VLDocument &document)
    : m_document(&document)
{
}

bool VLPhoneSiteWriter::write(const VLDocument &document, const QStringList &oids, const QString &destination,
    QString *error)
{
    // What is exported was settled in the constructor, by m_exportAll and m_lists, so the oids
    // play no part.
    Q_UNUSED(oids);
    // Must be set before writeFolder(), whose callback runs the folder form of write().
    m_document = &document;
    return writeFolder(
        destination, VLExportFolder::Existing::Refuse,
        [this](VLExportFolder &folder) { write(m_exportAll, m_lists, folder); }, error);
}

bool VLPhoneSiteWriter::write(bool exportAll, const QList<VLList *> &chosenLists, VLExportFolder &folder)
{
    // State of an earlier export is dropped so that a writer can be used again. Indices, cover
    // sizes and rows left over would otherwise mix with those of the new export.
    m_exportedOids.clear();
    m_exported.clear();
    m_coverSizes.clear();
    m_itemRows.clear();
    const QStringList wide = m_document->formatiPhoneKeysWide();
    for (const QString &key : m_document->formatiPhoneKeys()) {
        const VLLabelAndPhoneKeys::PhoneKey phoneKey = m_document->formatiPhoneKey(key);
        // The label is escaped here once, so appendItemRows() adds it to each page unchanged.
        m_itemRows.append({phoneKey.attributeKey, VLCategory::nonBreakingSpaceString(escaped(phoneKey.label.toLower())),
            wide.contains(key)});
    }
    // What is the same for all items is looked up once here, before other threads start to make
    // pages from it.
    m_subtitleKey = m_document->formatiPhoneSubtitleKey();
    m_associateTag = m_document->settings().associateTagURLSuffix;
    m_untitledText = escaped(VLLocalizedString(QStringLiteral("Untitled")));
    m_backText = backText();
    // The part of an item page between its two titles: it begins by closing the title tag and ends
    // inside the open h1, so itemPage() writes the title before it and again after it.
    m_itemPageHead = titleEnd + QStringLiteral("<link rel=\"stylesheet\" href=\"../iphone.css\" />") + viewportTags
        + generatorTag + itemScripts()
        + QStringLiteral("</head><body><img src=\"../images/selectedRow.png\" class=\"hiddenImage\" alt=\"\" />"
                         "<div class=\"toolbar\"><a class=\"blackLeft button\" "
                         "href=\"javascript:history.back();\">&nbsp;")
        + m_backText + QStringLiteral("&nbsp;</a><h1 id=\"pageTitle\">");
    m_fileNames.clear();
    // A fresh namer forgets the names of an earlier export; otherwise the same oid would now get
    // "_1" added.
    m_fileNamer = VLImageNamer({});
    if (!folder.makeSubfolder(imagesFolder) || !folder.makeSubfolder(itemsFolder))
        return false;

    const QList<VLList *> lists = exportAll ? m_document->itemLists() : chosenLists;
    QList<QStringList> listOids;
    for (const VLList *list : lists) {
        // The oids are kept in listOids so that the numbering and the list's page work from the
        // same reading of the list.
        listOids.append(list->itemOids());
        noteExported(listOids.last());
    }
    const VLList *main = m_document->mainList();
    // For chosen lists the library page shows the items of all of them, each once, in the order
    // they were first met. For a full export it shows the main list, or nothing when there is
    // none.
    const QStringList libraryOids = exportAll ? (main ? main->itemOids() : QStringList()) : m_exportedOids;
    // Adds the items of the main list that are in no other list. In the case of chosen lists they
    // are all known already and nothing changes.
    noteExported(libraryOids);

    // Both vectors run parallel to m_exportedOids, so they are sized only after the last
    // noteExported().
    std::vector<ItemValues> values(std::size_t(m_exportedOids.size()));
    std::vector<ItemTexts> texts(values.size());
    // Must come before the list pages, which are put together from the entries this leaves in
    // texts.
    if (!writePagesAndCovers(folder, values, texts))
        return false;

    struct ListPage
    {
        QString fileName;
        QString title;
        const QStringList *oids;
        bool libraryForm;
    };
    std::vector<ListPage> listPages;
    // listOids is complete by now, so the pointers to its elements stay valid; appending to it
    // later could move them.
    for (qsizetype index = 0; index < lists.size(); ++index)
        listPages.push_back({QStringLiteral("%1.html").arg(index), lists.at(index)->value(VLList::nameKey).toString(),
            &listOids.at(index), false});
    listPages.push_back(
        {QStringLiteral("library.html"), VLLocalizedString(QStringLiteral("Library")), &libraryOids, true});
    QList<VLExportFolder::File> listFiles(qsizetype(listPages.size()));
    // The pointer is taken before the threads start, so that the shared list is detached once,
    // here, and the threads then write to separate elements.
    VLExportFolder::File *const listFile = listFiles.data();
    // A page each, the library's, the longest, first.
    VLParallelRuns::run(listPages.size(), listPages.size(), [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t run = begin; run < end; ++run) {
            // With three lists there are four pages: run 0 takes index 3, the library, and run 3
            // takes index 0.
            const std::size_t index = listPages.size() - 1 - run;
            const ListPage &page = listPages[index];
            listFile[index] = {page.fileName, listPage(page.title, *page.oids, page.libraryForm, texts)};
        }
    });
    // The steps stop at the first that fails.
    return folder.writeFiles(listFiles) && writeIndexPage(lists, folder) && writeResources(folder);
}

// Gives each new oid the next index, which is its place in m_exportedOids and in the values and
// texts. Lists of a, b and of b, c give a 0, b 1 and c 2; the second b is passed over.
void VLPhoneSiteWriter::noteExported(const QStringList &oids)
{
    for (const QString &oid : oids) {
        if (m_exported.contains(oid))
            continue;
        m_exported.insert(oid, m_exportedOids.size());
        m_exportedOids.append(oid);
        // Names are given in the order the oids are met, which settles which of two alike gets the
        // plain one.
        fileNameFor(oid);
    }
}

QString VLPhoneSiteWriter::fileNameFor(const QString &oid)
{
    // The name must be remembered: asking the namer again for the same oid would give a new name,
    // and links would no longer match the files.
    const auto found = m_fileNames.constFind(oid);
    if (found != m_fileNames.constEnd())
        return *found;
    const QString name = m_fileNamer.nameForText(oid);
    m_fileNames.insert(oid, name);
    return name;
}

// Joins ready-made entries between a head and an end. A first pass adds up the exact size, so that
// the page is allocated once, and a second one copies the bytes. It only reads shared state, so
// several pages can be made at the same time.
QByteArray VLPhoneSiteWriter::listPage(
    const QString &pageTitle, const QStringList &oids, bool libraryForm, const std::vector<ItemTexts> &texts) const
{
    const QString heading = escaped(pageTitle);
    const QByteArray head = (documentStart + heading + titleEnd
        + QStringLiteral("<link rel=\"stylesheet\" href=\"iphone.css\" />") + viewportTags + generatorTag
        + mainScripts()
        + QStringLiteral("</head><body onunload=\"reset();\"><img src=\"images/arrowSelected.png\" "
                         "class=\"hiddenImage\" alt=\"\" /><img src=\"images/selectedRow.png\" class=\"hiddenImage\" "
                         "alt=\"\" /><div class=\"toolbar\"><a class=\"blackLeft button\" href=\"index.html\">&nbsp;")
        + m_backText + QStringLiteral("&nbsp;</a><h1 id=\"pageTitle\">") + heading + QStringLiteral("</h1></div><ul>"))
                                .toUtf8();
    const QByteArray end = pageEnd.toUtf8();
    // The library page's picture tag has a blank before its end, the list pages' none.
    const auto blankAt = [libraryForm](const ItemTexts &entry) { return libraryForm ? entry.pictureEnd : -1; };
    std::vector<const ItemTexts *> entries;
    entries.reserve(std::size_t(oids.size()));
    qsizetype size = head.size() + end.size();
    for (const QString &oid : oids) {
        // write() has numbered every oid that is passed here. An unknown one would get index 0 and
        // show the first item's entry.
        entries.push_back(&texts[std::size_t(m_exported.value(oid))]);
        size += entries.back()->entry.size() + (blankAt(*entries.back()) >= 0 ? 1 : 0);
    }
    QByteArray page;
    page.reserve(size);
    page += head;
    for (const ItemTexts *entry : entries) {
        const QByteArrayView text = entry->entry;
        // The blank goes in at the byte offset that entryOf() noted. One stored entry thus serves
        // both forms, ending the picture tag in "/>" on list pages and " />" on the library page.
        // A negative offset means there is no picture.
        if (const qsizetype blank = blankAt(*entry); blank >= 0)
            page.append(text.first(blank)).append(' ').append(text.sliced(blank));
        else
            page.append(text);
    }
    page += end;
    return page;
}

// Makes an item's entry once, already in UTF-8, for all the list pages that show it. The name,
// title and subtitle must be escaped by then. Without a cover, pictureEnd is left as it was.
QByteArray VLPhoneSiteWriter::entryOf(const ItemTexts &texts, qsizetype *pictureEnd)
{
    QString entry = QStringLiteral("<li href=\"items/") + texts.name + QStringLiteral(".html\">");
    if (texts.cover) {
        appendPictureTag(entry, QStringLiteral("images/") + texts.name + QStringLiteral(".jpg"),
            QStringLiteral(" class=\"itemEntry\""), texts.cover->small);
        // What comes before is plain ASCII, so it counts the same in bytes.
        *pictureEnd = entry.size();
        entry += QStringLiteral("/>");
    }
    entry += QStringLiteral("<span class=\"content\"><span class=\"dt\">");
    entry += texts.title;
    appendEntryEnd(entry, texts.subtitle);
    return entry.toUtf8();
}

// Closes the "dt" and "content" spans that the caller has left open, in this order, with the
// detail in between. The detail must be escaped already.
void VLPhoneSiteWriter::appendEntryEnd(QString &page, const QString &detail)
{
    page += QStringLiteral("</span><span class=\"dd\">");
    page += detail;
    page += QStringLiteral("</span></span><img src=\"images/arrow.png\" class=\"arrow\" alt=\"\" width=\"10\" "
                           "height=\"16\" /></li>");
}

// The store is read on this thread alone, since reading an item may read linked objects from the
// store and fill them in. In each round this thread reads the values of a share of the items and
// the stored pictures of the next round's covers, while the other threads make this round's covers
// (decoding, scaling and encoding, each cover wholly on one thread) and the pages that are ready:
// a page is ready once its item's values were read and its cover, whose sizes the page shows, was
// made, both in earlier rounds. So the reading, the covers and the pages of the one items folder,
// which the system makes one file at a time, all go on at once. Two rounds of stored pictures and
// a picture per thread are held at most.
bool VLPhoneSiteWriter::writePagesAndCovers(
    VLExportFolder &folder, std::vector<ItemValues> &values, std::vector<ItemTexts> &texts)
{
    // A cover on its way through a round: the item's index, the file path without extension, and
    // the stored bytes. The sizes stay unset when the bytes cannot be decoded.
    struct Cover
    {
        qsizetype index;
        QString name;
        QByteArray data;
        std::optional<CoverSizes> sizes;
    };
    const qsizetype count = m_exportedOids.size();
    std::vector<qsizetype> covered;
    for (qsizetype index = 0; index < count; ++index) {
        // An oid may have no item; it gets a page but no cover.
        const VLItem *item = m_document->itemForOid(m_exportedOids.at(index));
        if (item && item->hasCoverImage())
            covered.push_back(index);
    }
    const qsizetype coverCount = qsizetype(covered.size());
    // Rounds up: 300 covers at 128 a round need (300 + 127) / 128 = 3 rounds.
    const auto roundsFor = [](qsizetype total, qsizetype perRound) { return (total + perRound - 1) / perRound; };
    // The larger need decides. 300 covers need 3 rounds and 5000 items need 5, so there are 5
    // rounds of 60 covers and 1000 items each. At least one round is kept, since the shares are
    // divided by this number even when nothing is exported.
    const qsizetype rounds
        = std::max({roundsFor(coverCount, coversPerRound), roundsFor(count, itemsReadPerRound), qsizetype(1)});
    // Where a round's covers and its items to read begin: both are spread evenly over the rounds.
    const auto coversFrom = [&](qsizetype round) { return coverCount * round / rounds; };
    const auto itemsFrom = [&](qsizetype round) { return count * round / rounds; };

    // The pages each round makes, in the items' order; the round after the last reads nothing and
    // makes what is left.
    std::vector<std::vector<qsizetype>> pagesOfRound(std::size_t(rounds + 1));
    {
        // The round in which each item's cover is made, or -1 for an item without one.
        std::vector<qsizetype> coverRound(std::size_t(count), -1);
        for (qsizetype round = 0; round < rounds; ++round) {
            for (qsizetype at = coversFrom(round); at < coversFrom(round + 1); ++at)
                coverRound[std::size_t(covered[std::size_t(at)])] = round;
        }
        qsizetype readRound = 0;
        for (qsizetype index = 0; index < count; ++index) {
            // The index only grows, so readRound never has to go back. It stops at the last round
            // at the latest, because itemsFrom(rounds) equals count.
            while (index >= itemsFrom(readRound + 1))
                ++readRound;
            // The page comes one round after the later of its two needs. An item read in round 1
            // whose cover is made in round 3 gets its page in round 4; without a cover the -1
            // loses and the page comes in round 2.
            pagesOfRound[std::size_t(std::max(readRound, coverRound[std::size_t(index)]) + 1)].push_back(index);
        }
    }

    const auto storedPicturesOf = [&](qsizetype round) {
        std::vector<Cover> batch;
        // The test of round gives an empty batch for the round after the last, where
        // coversFrom(round + 1) would lie beyond the end of covered.
        for (qsizetype at = coversFrom(round); round < rounds && at < coversFrom(round + 1); ++at) {
            const qsizetype index = covered[std::size_t(at)];
            const QString &oid = m_exportedOids.at(index);
            // The item can be dereferenced here because covered holds only indices whose item was
            // found.
            batch.push_back({index, imagesFolder + QLatin1Char('/') + m_fileNames.value(oid),
                VLExportImage::imageDataForItem(*m_document->itemForOid(oid), coverKeypath), std::nullopt});
        }
        return batch;
    };
    const auto coverPictures = [](Cover &cover) {
        const QImage image = VLExportImage::imageFromData(cover.data);
        // No picture files are written and the sizes stay unset, so the item's page and entry are
        // made as if it had no cover.
        if (image.isNull())
            return QList<VLExportFolder::Image>();
        // A picture of 400 by 300 is scaled by its width and one of 300 by 400 by its height, so
        // the longer side is the one that is set. A square one goes by its height.
        const bool byWidth = image.width() > image.height();
        const auto scaled = [&](int side) {
            return byWidth ? VLCategory::imageWithWidth(image, side) : VLCategory::imageWithHeight(image, side);
        };
        const QImage small = scaled(smallCoverSide);
        const QImage large = scaled(largeCoverSide);
        // The sizes are taken from the scaled pictures, so that the width and height in the pages
        // match the files.
        cover.sizes = CoverSizes {small.size(), large.size()};
        return QList<VLExportFolder::Image> {
            {cover.name + QStringLiteral(".jpg"), small, coverFormat},
            {cover.name + QStringLiteral("_L.jpg"), large, coverFormat},
        };
    };

    // What this thread read is let go by this thread, a round later, while the others write: a
    // block freed on another thread waits for the lock of this thread's heap, which its reading
    // holds most of the time.
    std::vector<Cover> covers = storedPicturesOf(0);
    // Points to the pages of the round before. pagesOfRound is not changed any more, so the
    // pointer stays valid.
    const std::vector<qsizetype> *pagesWritten = nullptr;
    const auto letGoOfWritten = [&] {
        if (pagesWritten) {
            // Each page is made once, so its values are not needed again; the list pages use texts
            // alone.
            for (const qsizetype index : *pagesWritten)
                values[std::size_t(index)] = ItemValues();
        }
    };
    // Runs once more than there are rounds: the extra pass reads nothing and makes the pages that
    // waited for the last round's items and covers.
    for (qsizetype round = 0; round <= rounds; ++round) {
        const std::vector<qsizetype> &pages = pagesOfRound[std::size_t(round)];
        const qsizetype coverEntries = qsizetype(covers.size());
        // Positions count the covers first and then the pages: with 60 covers, position 59 is the
        // last cover and position 60 is pages[0].
        const qsizetype entries = coverEntries + qsizetype(pages.size());
        std::vector<Cover> nextCovers;
        // The covers first, the longest work, so that none is left to the end of the round.
        const auto make = [&](qsizetype at) -> VLExportFolder::Entry {
            if (at < coverEntries)
                return {{}, coverPictures(covers[std::size_t(at)])};
            const std::size_t index = std::size_t(pages[std::size_t(at - coverEntries)]);
            ItemTexts &itemTexts = texts[index];
            // An index stands in one round's pages only, and once, so no two threads write the
            // same element of texts. textsOf() finds the cover sizes because they were recorded
            // after an earlier round.
            itemTexts = textsOf(m_exportedOids.at(qsizetype(index)), values[index]);
            return {{itemPage(values[index], itemTexts)}, {}};
        };
        // The work for the reading thread during this round. It touches values of pages already
        // written and of pages still to come, not those that make() is using.
        const auto readNext = [&] {
            letGoOfWritten();
            if (round == rounds)
                return;
            // None of these items has its page in this round, since a page comes at least one
            // round after its reading.
            for (qsizetype index = itemsFrom(round); index < itemsFrom(round + 1); ++index)
                values[std::size_t(index)] = valuesOf(m_exportedOids.at(index));
            nextCovers = storedPicturesOf(round + 1);
        };
        // A file that could not be written ends the export here, and the remaining rounds are not
        // started.
        if (!folder.writeEntries(entries, make, readNext))
            return false;
        // The sizes are recorded only now, when the round is over, because textsOf() looks into
        // m_coverSizes on other threads while it runs.
        for (const Cover &cover : covers) {
            if (cover.sizes)
                m_coverSizes.insert(m_exportedOids.at(cover.index), *cover.sizes);
        }
        covers = std::move(nextCovers);
        pagesWritten = &pages;
    }
    // The last round's values are still held, since each round lets go only of those of the round
    // before.
    letGoOfWritten();
    return true;
}

// Collects all that an item's page will need, so that textsOf() and itemPage() can work on other
// threads without reading the item.
VLPhoneSiteWriter::ItemValues VLPhoneSiteWriter::valuesOf(const QString &oid) const
{
    ItemValues values;
    values.fileName = m_fileNames.value(oid);
    const VLItem *item = m_document->itemForOid(oid);
    // The oid still gets a page and an entry under its file name, with placeholders for title and
    // subtitle.
    if (!item)
        return values;
    values.found = true;
    values.title = title(item);
    values.subtitle = item->value(m_subtitleKey);
    values.rowValues.reserve(m_itemRows.size());
    // Blank values are kept as well, so that rowValues stays parallel to m_itemRows, as
    // appendItemRows() expects.
    for (const ItemRow &row : m_itemRows)
        values.rowValues.append(item->exportToIPodStringForKey(row.attributeKey));
    values.links = item->urlDictionariesWithAssociateTag(m_associateTag);
    return values;
}

// Turns the raw values into escaped texts for the item's page and its list entry. The cover's
// sizes must be recorded before this, or the item appears without its picture.
VLPhoneSiteWriter::ItemTexts VLPhoneSiteWriter::textsOf(const QString &oid, const ItemValues &values) const
{
    ItemTexts texts;
    texts.name = escaped(values.fileName);
    if (const auto sizes = m_coverSizes.constFind(oid); sizes != m_coverSizes.constEnd())
        texts.cover = *sizes;
    // Kept apart from the title because a blank one is shown in two ways: as the placeholder in
    // entries and under the cover, but as the untitled text in the page's heading.
    texts.titled = VLCategory::containsNonWhitespace(values.title);
    texts.title = texts.titled ? escaped(values.title) : placeholder;
    if (values.found) {
        const QVariant &value = values.subtitle;
        const bool isList = value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList;
        // A list of "A" and "B" is shown as "A, B"; the text is joined first and escaped as a
        // whole.
        texts.subtitle = shownText(isList ? value.toStringList().join(QStringLiteral(", ")) : value.toString());
    } else {
        texts.subtitle = placeholder;
    }
    // Comes last, since the entry is built from the name, cover, title and subtitle set above.
    texts.entry = entryOf(texts, &texts.pictureEnd);
    return texts;
}

// Builds the page from the values and texts alone, so it can run on any thread. An oid without an
// item gets the same frame with an empty table.
VLExportFolder::File VLPhoneSiteWriter::itemPage(const ItemValues &values, const ItemTexts &texts) const
{
    const QString &pageTitle = texts.titled ? texts.title : m_untitledText;
    constexpr qsizetype pageLength = 2048;
    QString page;
    // Room for a usual page up front, to spare repeated growing; a longer page still grows as
    // needed.
    page.reserve(pageLength);
    page += documentStart;
    page += pageTitle;
    page += m_itemPageHead;
    page += pageTitle;
    page += QStringLiteral("</h1></div><div class=\"itemHeader\"><div class=\"itemCover\">");
    if (texts.cover) {
        appendPictureTag(
            page, QStringLiteral("../images/") + texts.name + QStringLiteral("_L.jpg"), QString(), texts.cover->large);
        page += QStringLiteral(" />");
    }
    page += QStringLiteral("</div><div class=\"itemTitle\">");
    page += texts.title;
    page += QStringLiteral("</div><div class=\"itemSubtitle\">");
    page += texts.subtitle;
    page += QStringLiteral("</div></div><div class=\"itemData\"><table cellspacing=\"0\">");
    if (values.found) {
        // appendItemRows() also closes the table opened above, which is why the other branch has
        // to close it itself.
        appendItemRows(page, values.rowValues);
        appendLinkRows(page, values.links);
    } else {
        page += QStringLiteral("</table>");
    }
    page += QStringLiteral("<p /></div></body></html>");
    // The path takes the plain file name, while links inside pages take its escaped form from
    // texts.name.
    return {itemsFolder + QLatin1Char('/') + values.fileName + QStringLiteral(".html"), page.toUtf8()};
}

// Expects an open table at the end of the page. Narrow rows go straight into it, while wide ones
// are collected and added after it is closed, since each of them is a table of its own.
void VLPhoneSiteWriter::appendItemRows(QString &page, const QStringList &rowValues) const
{
    QString wideBlocks;
    bool first = true;
    for (qsizetype index = 0; index < m_itemRows.size(); ++index) {
        const QString &value = rowValues.at(index);
        // A blank value leaves out its whole row, label included.
        if (!VLCategory::containsNonWhitespace(value))
            continue;
        const ItemRow &row = m_itemRows.at(index);
        if (row.wide) {
            wideBlocks += QStringLiteral("<br /><table cellspacing=\"0\"><tr><th class=\"wideTitle\">");
            wideBlocks += row.label;
            wideBlocks += QStringLiteral("</th></tr><tr><td>");
            wideBlocks += escaped(value);
            wideBlocks += QStringLiteral("</td></tr></table>");
        } else {
            // Marks the first narrow row that is really shown. Skipped and wide rows do not use up
            // the mark, so the table's top row has it even when the first keys are blank.
            const QString rowClass = first ? QStringLiteral(" class=\"top\"") : QString();
            first = false;
            page += QStringLiteral("<tr><th");
            page += rowClass;
            page += QLatin1Char('>');
            page += row.label;
            page += QStringLiteral("</th><td");
            page += rowClass;
            page += QLatin1Char('>');
            page += escaped(value);
            page += QStringLiteral("</td></tr>");
        }
    }
    page += QStringLiteral("</table>");
    page += wideBlocks;
}

// The table is opened at the first usable link and closed only if it was opened, so an item
// without usable links adds nothing to the page.
void VLPhoneSiteWriter::appendLinkRows(QString &page, const QVariantList &links)
{
    bool first = true;
    for (const QVariant &entry : links) {
        const QVariantMap link = entry.toMap();
        const QString site = link.value(VLShopLinks::siteKey).toString();
        const QUrl url = link.value(VLShopLinks::urlKey).toUrl();
        // A link needs both a site name to show and an address to open.
        if (site.isEmpty() || !url.isValid() || url.isEmpty())
            continue;
        if (first)
            page += QStringLiteral("<br /><table cellspacing=\"0\" class=\"link\">");
        first = false;
        page += QStringLiteral("<tr><td class=\"wide url\" href=\"");
        // Even a fully encoded address can hold "&" between its parameters, which still has to be
        // escaped inside an attribute.
        page += escaped(url.toString(QUrl::FullyEncoded));
        page += QStringLiteral("\">");
        page += escaped(site);
        page += QStringLiteral("</td></tr>");
    }
    if (!first)
        page += QStringLiteral("</table>");
}

QString VLPhoneSiteWriter::countText(qsizetype count) const
{
    return escaped(VLDocument::displayTextForInt(count, m_document->itemNameSingular(), m_document->itemNamePlural()));
}

bool VLPhoneSiteWriter::writeIndexPage(const QList<VLList *> &lists, VLExportFolder &folder)
{
    // Only the last extension is dropped: a package "My.Books.ext" is shown as "My.Books".
    QString displayName = QFileInfo(m_document->packagePath()).completeBaseName();
    // A document without a package path goes by the name of its media type.
    if (displayName.isEmpty())
        displayName = m_document->mediaTypeDisplayName();
    const QString heading = escaped(displayName);
    const QString tag = escaped(m_document->xmlTagNameSingular());
    QString page = documentStart + heading + titleEnd
        + QStringLiteral("<link rel=\"stylesheet\" href=\"iphone.css\" />") + viewportTags
        + QStringLiteral("<link rel=\"apple-touch-icon\" href=\"images/iphone-%1.png\" />").arg(tag) + generatorTag
        + mainScripts()
        + QStringLiteral(
            "</head><body onunload=\"reset();\"><img src=\"images/arrowSelected.png\" class=\"hiddenImage\" alt=\"\" "
            "/><img src=\"images/listNormalSelected.png\" class=\"hiddenImage\" alt=\"\" /><img "
            "src=\"images/listSmartSelected.png\" class=\"hiddenImage\" alt=\"\" /><img src=\"images/selectedRow.png\" "
            "class=\"hiddenImage\" alt=\"\" /><div class=\"toolbar main\"><h1 id=\"pageTitle\">")
        + heading + QStringLiteral("</h1></div><ul>");
    // Both texts go in with one arg() call, so a "%1" that happens to stand in the second is not
    // replaced in turn.
    page += QStringLiteral("<li href=\"library.html\"><img src=\"images/icon-%1.png\" class=\"icon\" alt=\"\" "
                           "width=\"34\" height=\"34\" /><span class=\"content\"><span class=\"dt\">%2")
                .arg(tag, escaped(VLLocalizedString(QStringLiteral("Library"))));
    // Counts each exported item once, however many lists hold it.
    appendEntryEnd(page, countText(m_exportedOids.size()));
    for (qsizetype index = 0; index < lists.size(); ++index) {
        const VLList *list = lists.at(index);
        const bool smart = dynamic_cast<const VLSmartList *>(list) != nullptr;
        // The index is the one write() used for the page names, so lists must come in the same
        // order: the first links to "0.html". As above, one arg() call keeps a "%" in a list's
        // name as it is.
        page += QStringLiteral("<li href=\"%1.html\"><img src=\"images/%2.png\" class=\"%3\" alt=\"\" width=\"34\" "
                               "height=\"34\" /><span class=\"content\"><span class=\"dt\">%4")
                    .arg(QString::number(index), smart ? QStringLiteral("listSmart") : QStringLiteral("listNormal"),
                        smart ? QStringLiteral("iconSmart") : QStringLiteral("iconNormal"),
                        escaped(list->value(VLList::nameKey).toString()));
        appendEntryEnd(page, countText(list->itemOids().size()));
    }
    page += pageEnd;
    return folder.writeFile(QStringLiteral("index.html"), page.toUtf8());
}

// Copies the style sheet and scripts to the site's root and draws the pictures into "images/",
// which write() has made before.
bool VLPhoneSiteWriter::writeResources(VLExportFolder &folder)
{
    for (const QString &script : scriptNames) {
        const QFileInfo name(script);
        // "iphone.css" is looked up as "export/iphone/iphone" with the type "css", and written
        // under its full name.
        const QByteArray data
            = VLBundle::dataForResource(QStringLiteral("export/iphone/") + name.completeBaseName(), name.suffix());
        // A resource the program lacks is simply absent from the site.
        if (!data.isEmpty() && !folder.writeFile(script, data))
            return false;
    }
    for (const Picture &picture : pictures(m_document->xmlTagNameSingular())) {
        // The picture "arrow" comes from the drawing "site-arrow" and becomes "images/arrow.png".
        // One that cannot be had is left out without failing the export, while a failed write does
        // fail it.
        const QImage image = VLNamedImages::image(pictureDrawingPrefix + picture.name, picture.size);
        if (!image.isNull()
            && !folder.writeImage(imagesFolder + QLatin1Char('/') + picture.name + QStringLiteral(".png"), image,
                QByteArrayLiteral("png")))
            return false;
    }
    return true;
}
