#pragma once

#include <QString>
#include <QStringList>

// The names by which items are read and written: the keys of the attribute dictionary, of
// value() and setValue(), of the column, sort and filter tables and of fetched results. Code that
// names an item attribute uses these instead of spelling the text, so that a misspelt key fails
// to compile instead of reading as nothing.
namespace VLAttributeKey {

// --- Every item -------------------------------------------------------------------------------------------
inline const QString oid = QStringLiteral("oid");
inline const QString title = QStringLiteral("title");
inline const QString genre = QStringLiteral("genre");
inline const QString source = QStringLiteral("source");
inline const QString copies = QStringLiteral("copies");
inline const QString price = QStringLiteral("price");
inline const QString pricePaid = QStringLiteral("pricePaid");
inline const QString format = QStringLiteral("format");
inline const QString language = QStringLiteral("language");
inline const QString originalLanguage = QStringLiteral("originalLanguage");
inline const QString series = QStringLiteral("series");
inline const QString notes = QStringLiteral("notes");
inline const QString condition = QStringLiteral("condition");
inline const QString productDescription = QStringLiteral("productDescription");
inline const QString location = QStringLiteral("location");
inline const QString rating = QStringLiteral("rating");
inline const QString ownedFlag = QStringLiteral("ownedFlag");
inline const QString lockedFlag = QStringLiteral("lockedFlag");
inline const QString signedFlag = QStringLiteral("signedFlag");
inline const QString usedFlag = QStringLiteral("usedFlag");
inline const QString dateAdded = QStringLiteral("dateAdded");
inline const QString dateModified = QStringLiteral("dateModified");
inline const QString dateObtained = QStringLiteral("dateObtained");
inline const QString dateObtainedBitFlag = QStringLiteral("dateObtainedBitFlag");
inline const QString dateUsed = QStringLiteral("dateUsed");
inline const QString dateUsedBitFlag = QStringLiteral("dateUsedBitFlag");
inline const QString datePublished = QStringLiteral("datePublished");
inline const QString datePublishedBitFlag = QStringLiteral("datePublishedBitFlag");
inline const QString originalDatePublished = QStringLiteral("originalDatePublished");
inline const QString originalDatePublishedBitFlag = QStringLiteral("originalDatePublishedBitFlag");
// Codes of the linked country and currency records.
inline const QString locale = QStringLiteral("locale");
inline const QString priceLocale = QStringLiteral("priceLocale");
inline const QString pricePaidLocale = QStringLiteral("pricePaidLocale");
inline const QString keywords = QStringLiteral("keywords");
// The loan.
inline const QString lentOutFlag = QStringLiteral("lentOutFlag");
inline const QString lentToName = QStringLiteral("lentToName");
inline const QString lentToEmail = QStringLiteral("lentToEmail");
inline const QString lentToNameLastNameFirst = QStringLiteral("lentToNameLastNameFirst");
inline const QString dateLent = QStringLiteral("dateLent");
inline const QString dateDue = QStringLiteral("dateDue");
// Truth values the item derives; "owned" and "signed" are the names the notes export reads them by.
inline const QString isOwned = QStringLiteral("isOwned");
inline const QString isLocked = QStringLiteral("isLocked");
inline const QString isSigned = QStringLiteral("isSigned");
inline const QString isUsed = QStringLiteral("isUsed");
inline const QString isOverdue = QStringLiteral("isOverdue");
inline const QString isLentOut = QStringLiteral("isLentOut");
inline const QString isNew = QStringLiteral("isNew");
inline const QString hasCoverImage = QStringLiteral("hasCoverImage");
inline const QString ownedShortName = QStringLiteral("owned");
inline const QString signedShortName = QStringLiteral("signed");
inline const QString year = QStringLiteral("year");
inline const QString originalYear = QStringLiteral("originalYear");
// Fetched results: the address of a cover and its bytes.
inline const QString imageUrl = QStringLiteral("imageUrl");
inline const QString imageUrlSmall = QStringLiteral("imageUrlSmall");
inline const QString imageUrlMedium = QStringLiteral("imageUrlMedium");
inline const QString imageUrlLarge = QStringLiteral("imageUrlLarge");
inline const QString image = QStringLiteral("image");
inline const QString imageSmall = QStringLiteral("imageSmall");
inline const QString imageMedium = QStringLiteral("imageMedium");
inline const QString imageLarge = QStringLiteral("imageLarge");
// The eight keys by which a fetched result carries a cover: what "cover" stands for when keys are
// asked for, and what is left out when covers are not wanted.
inline const QStringList imageKeys
    = {imageUrl, imageUrlSmall, imageUrlMedium, imageUrlLarge, image, imageSmall, imageMedium, imageLarge};

// --- Role dictionaries ({"name", "role"}) ------------------------------------------------------------------
inline const QString name = QStringLiteral("name");
inline const QString role = QStringLiteral("role");

// --- Product codes and publication details (books, albums, movies, comics) --------------------------------
inline const QString isbn = QStringLiteral("isbn");
inline const QString lccn = QStringLiteral("lccn");
inline const QString upc = QStringLiteral("upc");
inline const QString asin = QStringLiteral("asin");
inline const QString gcdn = QStringLiteral("gcdn");
// A fetch's input: each code as it was asked, before a site's own form of it replaced the code.
inline const QString originalIsbn = QStringLiteral("originalIsbn");
inline const QString originalLccn = QStringLiteral("originalLccn");
inline const QString originalUpc = QStringLiteral("originalUpc");
inline const QString originalAsin = QStringLiteral("originalAsin");
inline const QString originalGcdn = QStringLiteral("originalGcdn");
inline const QString originalCbdbn = QStringLiteral("originalCbdbn");
inline const QString cbdbn = QStringLiteral("cbdbn");
inline const QString publisher = QStringLiteral("publisher");
inline const QString pages = QStringLiteral("pages");
inline const QString numberOfMedia = QStringLiteral("numberOfMedia");

// --- Books --------------------------------------------------------------------------------------------------
inline const QString placePublished = QStringLiteral("placePublished");
inline const QString editionNumber = QStringLiteral("editionNumber");
inline const QString volumeNumber = QStringLiteral("volumeNumber");
inline const QString deweyClassNumber = QStringLiteral("deweyClassNumber");
inline const QString locClassification = QStringLiteral("locClassification");
inline const QString authors = QStringLiteral("authors");
inline const QString authorRoleDicts = QStringLiteral("authorRoleDicts");
inline const QString locSubjects = QStringLiteral("locSubjects");

// --- Music albums -------------------------------------------------------------------------------------------
inline const QString label = QStringLiteral("label");
inline const QString artists = QStringLiteral("artists");
inline const QString tracks = QStringLiteral("tracks");

// --- Movies -------------------------------------------------------------------------------------------------
inline const QString studio = QStringLiteral("studio");
inline const QString audienceRating = QStringLiteral("audienceRating");
inline const QString aspectRatio = QStringLiteral("aspectRatio");
inline const QString regionCode = QStringLiteral("regionCode");
inline const QString duration = QStringLiteral("duration");
inline const QString directors = QStringLiteral("directors");
inline const QString actorRoleDicts = QStringLiteral("actorRoleDicts");
// The cast as the movie sites deliver it: the same {"name", "role"} dictionaries.
inline const QString actorRoles = QStringLiteral("actorRoles");
inline const QString actors = QStringLiteral("actors");
inline const QString roles = QStringLiteral("roles");

// --- Comics -------------------------------------------------------------------------------------------------
inline const QString grade = QStringLiteral("grade");
inline const QString issueNumber = QStringLiteral("issueNumber");
inline const QString issueCount = QStringLiteral("issueCount");
inline const QString stories = QStringLiteral("stories");
inline const QString artistRoleDicts = QStringLiteral("artistRoleDicts");
inline const QString artistRoles = QStringLiteral("artistRoles");
inline const QString characterRoleDicts = QStringLiteral("characterRoleDicts");
inline const QString characterRoles = QStringLiteral("characterRoles");
inline const QString characters = QStringLiteral("characters");

} // namespace VLAttributeKey
