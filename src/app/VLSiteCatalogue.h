#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

struct VLDocumentKind;

// Every online site the program offers in its site lists, per kind of library, in the order in which
// sites missing from a user's list are added to it: for each site its flag, its name as the user
// reads it and its home page.
class VLSiteCatalogue
{
public:
    VLSiteCatalogue() = delete;

    // The site identifiers of the kind ("Books_US_Amazon"...) in catalogue order.
    static QStringList identifiers(const VLDocumentKind &kind);

    // Whether the identifier names a catalogue site of any kind.
    static bool contains(const QString &identifier);

    // The name of the flag picture of the site's country ("flag_us"); empty outside the catalogue.
    static QString flagImageName(const QString &identifier);

    // The site's name in the user's language; empty outside the catalogue.
    static QString displayName(const QString &identifier);

    // The key of the site's name in the strings table; empty outside the catalogue.
    static QString displayNameKey(const QString &identifier);

    // The site's front page, from the configured site hosts; empty outside the catalogue.
    static QUrl homePage(const QString &identifier);

    // The name under which the site hosts know the site ("LibraryOfCongress"); empty outside the
    // catalogue.
    static QString hostSite(const QString &identifier);

    // Brings a stored site list of the kind up to date: every catalogue site that no entry names is
    // appended, inactive, in catalogue order. Entries are never removed or reordered, so sites the
    // catalogue does not know and repeated entries stay where the user had them.
    static void reconcile(QVariantList &siteList, const VLDocumentKind &kind);
};
