#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// What checking an item's codes before a look-up gives: the codes as the sheet keeps them (trimmed,
// a scanner's output turned into the code it stands for), whether such output was recognised, and
// either the codes that travel to the sites or the warning that refuses the look-up. Each kind has
// one check; every check is a pure function of the codes, so it can be tried on any text.
struct VLCodeCheck
{
    // Both texts are keys of the default strings table.
    struct Warning
    {
        QString title;
        QString message;

        bool operator==(const Warning &other) const = default;
    };

    // The working copy's codes after the check, to be written back whether or not it refused.
    QVariantMap codes;
    // A scanner's output (a CueCat reader's, a "978" EAN) became the code; the sheet plays
    // "ScanBeep" for it.
    bool recognisedScan = false;
    // Set when the look-up is refused; the sheet beeps and shows it.
    std::optional<Warning> warning;
    // The code dictionary handed to the sites; empty when refused.
    QVariantMap codeDictionary;

    // The book's check: "isbn" and "lccn" trimmed; both blank refuses; reader output decoded and a
    // "978" EAN turned into its ISBN-10; neither valid refuses; each valid code travels alone.
    static VLCodeCheck book(const QVariantMap &codes);
    // The check of albums and movies: "upc" and "asin" trimmed, a UPC's printed add-on cut; both
    // blank refuses; reader output decoded; neither a valid UPC nor a valid ASIN refuses.
    static VLCodeCheck upcAndAsin(const QVariantMap &codes);
    // The comic's check: "gcdn", "cbdbn", "upc" and "isbn" trimmed, the add-on cut; a blank UPC,
    // GCD and CBDB number refuses whatever the ISBN; reader output decoded; refused unless the UPC,
    // the GCD or the CBDB number is valid. The two database numbers travel unchecked.
    static VLCodeCheck comic(const QVariantMap &codes);

    // A UPC as printed, followed by a blank and the 2- or 5-digit add-on, without the add-on; any
    // other text as it is (a UPC printed in groups keeps its last group).
    static QString withoutAddOn(const QString &upc);

    // The codes that travel for a working copy: "isbn", "lccn", "upc" (valid once the blanks and
    // dashes of its printed groups are left out) and "asin" when valid, "gcdn" and "cbdbn" as they
    // stand, each only when it is not blank.
    static QVariantMap travellingCodes(const QVariantMap &workingCopy);
};
