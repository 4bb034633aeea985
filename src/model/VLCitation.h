#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A book as a bibliography entry: an MLA citation as styled text and a BibTeX "@book" entry with its
// citation key. It is filled in from the book's attributes each time an entry is asked for; nothing
// of it is stored.
struct VLCitation
{
    // One author role of the book as stored: the name first name first, the role text ("" when
    // unset).
    struct AuthorRole
    {
        QString name;
        QString role;
    };

    // A piece of styled text and its two possible attributes.
    struct Run
    {
        QString text;
        // Set in the citation's paragraph style: the default one with every line but the first
        // indented by paragraphHeadIndent points.
        bool paragraphStyle = false;
        bool underlined = false;

        bool operator==(const Run &other) const = default;
    };

    static constexpr double paragraphHeadIndent = 36.0;

    // The role texts that citations treat apart; any other role is a person who wrote the book.
    static const QString entityRole;
    static const QString translatorRole;
    static const QString editorRole;

    QString title;
    // The title without its leading article, as the item keeps it for sorting.
    QString titleWithoutLeadingArticle;
    QString series;
    QString publisher;
    QString placePublished;
    QString volumeNumber;
    QString editionNumber;
    QString isbn;
    QString lccn;
    std::optional<qlonglong> pages;
    // The Gregorian year of the publication date; nothing without a date.
    std::optional<qlonglong> year;
    QStringList keywords;
    // The code of the item's country, which chooses the articles dropped from corporate authors.
    QString countryCode;
    QList<AuthorRole> authorRoles;
    // One display text per author role: last name first, followed by the role in parentheses.
    QStringList authorsWithTypesByLastNameFirstName;

    // The MLA citation: the authors, the underlined title, then translators, series, edition,
    // volume, place, publisher and year. Never empty: missing place, publisher and year are written
    // "n.p.", "n.p." and "n.d.".
    QList<Run> formatMLA() const;

    // One BibTeX entry, ending in a line feed.
    QString formatBibtex() const;

    // The citation key: author last names, ":", up to four 4-letter title pieces, the year. Holds
    // only letters, digits and the few symbols that LaTeX escapes leave behind; possibly empty.
    QString bibTexCode() const;

    // The text with LaTeX escapes for the special characters and the accented letters that LaTeX
    // knows; a backslash is written as a command too, so that text from outside cannot run LaTeX
    // commands. The empty text for a blank text.
    static QString bibTexFormattedString(const QString &text);
};
