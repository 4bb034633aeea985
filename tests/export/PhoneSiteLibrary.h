#pragma once

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "ExportTesting.h"
#include "FolderExportTesting.h"
#include "SampleLibrary.h"
#include "export/VLExportToHTMLiPhoneController.h"
#include "model/VLList.h"
#include "model/VLSmartList.h"

// A book library for the small-screen site: "Café & <Tea>" (two authors, a tall 600 by 900 cover,
// an ISBN, read and owned, notes that are a script), a book without a title, "Wide" (a 40 by 30 cover), "Square" (64 by
// 64) and "Loner", which is on no list. The lists are "Shelf" (the café book and the untitled one), "Loans" (the café
// book and "Wide") and the smart list "Recent" ("Square"), in that order.
class PhoneSiteLibrary
{
public:
    enum Book { Cafe, Untitled, Wide, Square, Loner };
    static constexpr int bookCount = 5;

    // The covers' colours, for reading them back from pictures.
    static inline const QColor cafeCover {0xc0, 0x30, 0x30};
    static inline const QColor wideCover {0x30, 0x90, 0x30};
    static inline const QColor squareCover {0x30, 0x50, 0xc0};

    // Notes that would run as a script if they were not escaped.
    static inline const QString hostileNotes
        = QStringLiteral("Tea & <script>document.body.setAttribute('data-x','1')</script>");

    PhoneSiteLibrary()
    {
        package.change([this](VLManagedObjectContext &context) {
            const struct
            {
                const char *title;
                QColor cover;
                QSize size;
            } books[] = {{"Caf\u00e9 & <Tea>", cafeCover, {600, 900}}, {"  ", {}, {}}, {"Wide", wideCover, {40, 30}},
                {"Square", squareCover, {64, 64}}, {"Loner", {}, {}}};
            QList<VLItem *> items;
            for (const auto &book : books) {
                auto *item = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
                item->setValue(QStringLiteral("title"), QString::fromUtf8(book.title));
                if (book.cover.isValid()) {
                    EXPECT_TRUE(item->takeInCover(QImage(), VLTest::pictureBytes(book.size, book.cover)));
                }
                oids.append(item->oid());
                items.append(item);
            }
            VLItem *cafe = items.at(Cafe);
            cafe->setValue(QStringLiteral("authors"), QStringList {"Ann Lee", "Bo Chan"});
            cafe->setValue(QStringLiteral("isbn"), QStringLiteral("9780306406157"));
            cafe->setValue(QStringLiteral("usedFlag"), true);
            cafe->setValue(QStringLiteral("ownedFlag"), true);
            cafe->setValue(QStringLiteral("pages"), 320);
            cafe->setValue(QStringLiteral("notes"), hostileNotes);

            for (VLStoredObject *object : context.fetch({VLList::entityName})) {
                if (auto *list = dynamic_cast<VLList *>(object); list && list->value(VLList::libraryFlagKey).toBool()) {
                    list->setItemOids(oids);
                    list->updateListData();
                }
            }
            VLList *shelf = VLList::createInManagedObjectContext(context, 0);
            shelf->setValue(VLList::nameKey, QStringLiteral("Shelf"));
            shelf->setItemOids({oids.at(Cafe), oids.at(Untitled)});
            shelf->updateListData();
            VLList *loans = VLList::createInManagedObjectContext(context, 1);
            loans->setValue(VLList::nameKey, QStringLiteral("Loans"));
            loans->setItemOids({oids.at(Cafe), oids.at(Wide)});
            loans->updateListData();
            auto *recent = context.insertNewObject<VLSmartList>(VLSmartList::entityName);
            recent->setValue(VLList::nameKey, QStringLiteral("Recent"));
            recent->setValue(VLList::orderKey, 2);
            recent->setQualifiers({VLTest::textRule(QStringLiteral("title"), VLRuleOperator::contains, "Square")});
            recent->updateQualifierData();
            recent->setItemOids({oids.at(Square)});
            recent->updateListData();
            recent->setValue(VLSmartList::expirationDateKey, QDateTime(QDate(2999, 1, 1), QTime(0, 0)));
        });
        document = package.open();
        EXPECT_NE(document, nullptr);
    }

    VLList *list(const QString &name) const
    {
        for (VLList *list : document->itemLists()) {
            if (list->value(VLList::nameKey).toString() == name)
                return list;
        }
        return nullptr;
    }

    // Writes the site of the whole library, or of the named lists, to a new folder; its path.
    QString exportSite(bool exportAll = true, const QStringList &listNames = {})
    {
        VLExportToHTMLiPhoneController kind(*document);
        kind.setExportAll(exportAll);
        QList<VLList *> chosen;
        for (const QString &name : listNames)
            chosen.append(list(name));
        kind.setLists(chosen);
        const QString site = folders.filePath(QStringLiteral("site%1").arg(++m_sites));
        QString error;
        EXPECT_TRUE(kind.exportToFile(site, &error)) << error.toStdString();
        return site;
    }

    // A page of the site with each book's oid replaced by its name in this fixture ("Cafe"...), so
    // that it can be compared with a kept page.
    // A book's own page is named the same way: "items/Cafe.html" reads the café book's page.
    QString page(const QString &site, const QString &name) const
    {
        static const char *names[] = {"Cafe", "Untitled", "Wide", "Square", "Loner"};
        QString path = name;
        for (int book = 0; book < bookCount; ++book)
            path.replace(QLatin1Char('/') + QLatin1String(names[book]) + QLatin1Char('.'),
                QLatin1Char('/') + oids.at(book) + QLatin1Char('.'));
        QString text = QString::fromUtf8(ExportTesting::readAll(QDir(site).filePath(path)));
        for (int book = 0; book < bookCount; ++book)
            text.replace(oids.at(book), QLatin1String(names[book]));
        return text;
    }

    LibraryPackage package;
    std::unique_ptr<VLDocument> document;
    QStringList oids;
    QTemporaryDir folders;

private:
    int m_sites = 0;
};
