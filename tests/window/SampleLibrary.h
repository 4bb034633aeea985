#pragma once

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include "../model/RuleBuilders.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "model/VLItem.h"
#include "model/VLLibraryModel.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLSmartList.h"

// A small library of each kind, made by code, for the window's tests and its pictures: a dozen
// items (covers, prices in two currencies, partial publication dates, keywords, a locked item), the
// plain lists "Favourites" (three items, the first of them twice) and "To Read" (one item), and the
// smart list "With The" of the titles holding "the", stale until it is rebuilt.
namespace SampleLibrary {

struct Item
{
    const char *title;
    double price = 0;
    const char *currency = nullptr;
    QStringList keywords = {};
    bool locked = false;
    // The colour of its cover; none without a cover.
    Qt::GlobalColor cover = Qt::transparent;
    // A publication date held to the year (2) or to the month (1); 0 for none.
    int datePrecision = 0;
};

// The items in the main list's order.
inline const QList<Item> &items()
{
    static const QList<Item> all {
        {"The Hobbit", 12.5, "USD", {"fantasy", "dragons"}, false, Qt::darkGreen, 2},
        {"an Apple a Day", 8, "EUR", {}, true},
        {"Zebra Crossing", 0, nullptr, {}, false, Qt::transparent, 1},
        {"émile", 20, "EUR"},
        {"Middlemarch", 5.25, "USD", {"classic"}},
        {"A Tale of Two Cities", 0, nullptr, {}, false, Qt::darkRed},
        {"Dune"},
        {"beloved"},
        {"Catch-22"},
        {"Ulysses"},
        {"Ivanhoe"},
        {"Persuasion"},
    };
    return all;
}

inline QByteArray coverBytes(Qt::GlobalColor colour)
{
    QImage picture(QSize(80, 120), QImage::Format_RGB32);
    picture.fill(colour);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::white, 3));
    painter.drawRect(picture.rect().adjusted(8, 8, -9, -9));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Fills an empty library of the kind, opened in the context; the caller saves. The smart list
// expires at the given moment.
inline void fill(VLManagedObjectContext &context, const VLDocumentKind &kind, const QDateTime &smartListExpiry)
{
    VLList *main = nullptr;
    for (VLStoredObject *object : context.fetch({VLList::entityName})) {
        if (auto *list = dynamic_cast<VLList *>(object); list && list->value(VLList::libraryFlagKey).toBool())
            main = list;
    }
    QStringList oids;
    for (const Item &sample : items()) {
        auto *item = context.insertNewObject<VLItem>(kind.itemEntityName());
        item->setValue(QStringLiteral("title"), QString::fromUtf8(sample.title));
        if (sample.currency) {
            item->setValue(QStringLiteral("price"), sample.price);
            item->setPriceLocale(QString::fromLatin1(sample.currency));
        }
        if (!sample.keywords.isEmpty())
            item->setKeywords(QVariant(sample.keywords).toList());
        if (sample.locked)
            item->setValue(QStringLiteral("lockedFlag"), true);
        if (sample.cover != Qt::transparent)
            item->takeInCover(QImage(), coverBytes(sample.cover));
        if (sample.datePrecision) {
            item->setValue(QStringLiteral("datePublished"), QDateTime(QDate(1937, 9, 21), QTime(12, 0)));
            item->setValue(QStringLiteral("datePublishedBitFlag"), sample.datePrecision);
        }
        if (&kind == &VLDocumentKind::book() && oids.isEmpty())
            item->setValue(QStringLiteral("authors"), QStringList {"J. R. R. Tolkien", "Christopher Tolkien"});
        oids.append(item->oid());
    }
    if (main) {
        main->setItemOids(oids);
        main->updateListData();
    }
    VLList *favourites = VLList::createInManagedObjectContext(context, 0);
    favourites->setValue(VLList::nameKey, QStringLiteral("Favourites"));
    favourites->setItemOids({oids.at(0), oids.at(4), oids.at(0), oids.at(7)});
    favourites->updateListData();
    VLList *toRead = VLList::createInManagedObjectContext(context, 1);
    toRead->setValue(VLList::nameKey, QStringLiteral("To Read"));
    toRead->setItemOids({oids.at(6)});
    toRead->updateListData();
    auto *smart = context.insertNewObject<VLSmartList>(VLSmartList::entityName);
    smart->setValue(VLList::nameKey, QStringLiteral("With The"));
    smart->setValue(VLList::orderKey, 2);
    smart->setQualifiers({VLTest::textRule(QStringLiteral("title"), VLRuleOperator::contains, "the")});
    smart->updateQualifierData();
    smart->setItemOids({oids.at(6)});
    smart->updateListData();
    smart->setValue(VLSmartList::expirationDateKey, smartListExpiry);
}

// Writes a new sample library of the kind, "Sample.<extension>", into the folder and answers its
// path; nothing, with the reason, when it cannot be made.
inline QString writePackage(
    const QDir &folder, const VLDocumentKind &kind, const QDateTime &smartListExpiry, QString *error)
{
    const QString package = folder.filePath(QStringLiteral("Sample.") + kind.packageExtension);
    if (!QDir().mkpath(package)
        || !VLLibraryModel::createEmptyStore(QDir(package).filePath(VLDocument::dataFileName), error))
        return {};
    VLManagedObjectContext context;
    context.setDocumentPath(package);
    if (!context.openLibrary(error))
        return {};
    fill(context, kind, smartListExpiry);
    if (!context.save(error))
        return {};
    return package;
}

} // namespace SampleLibrary
