/*
 * Describes the library's store as one table of entities and builds a new store from it.
 * objectModel() turns the table into a model once and shares it; createEmptyStore() opens a
 * context with that model on a temporary file, inserts the main list and the code records, saves,
 * and moves the file to its final name. The names in the table tie the store to the classes:
 * VLLendingContext and VLList use the same texts as keys, and createEmptyStore() names its
 * entities by them, so a renaming has to reach each of these places.
 */
#include "model/VLLibraryModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "model/VLAlbum.h"
#include "model/VLBook.h"
#include "model/VLComic.h"
#include "model/VLImage.h"
#include "model/VLItem.h"
#include "model/VLLendingContext.h"
#include "model/VLList.h"
#include "model/VLManagedObject.h"
#include "model/VLMovie.h"
#include "model/VLNamedEntity.h"
#include "model/VLOid.h"
#include "model/VLRoleRecord.h"
#include "model/VLSmartList.h"
#include "platform/VLBundle.h"
#include "platform/store/VLObjectContext.h"
#include "platform/store/VLObjectModel.h"

namespace {

using Type = VLAttributeType;

// Raise with every change of the table below; stores of older versions gain the new tables and
// columns when they are opened.
constexpr int modelVersion = 1;

// Each factory is the address of make() for one class, by which an entity row picks the C++ class
// of its records. The book, album, movie and comic rows name their own, so this one serves the
// abstract VLItem row alone.
constexpr VLObjectFactory itemClass = &VLStoredObject::make<VLItem>;
// Shared by the ten entities that consist of an oid and a name, from VLKeyword to VLCharacter;
// they differ as entities, not in their class.
constexpr VLObjectFactory namedEntityClass = &VLStoredObject::make<VLNamedEntity>;
constexpr VLObjectFactory roleRecordClass = &VLStoredObject::make<VLRoleRecord>;

// Used by all ten named entities, so an attribute added here appears in each of them. This list
// and the next are filled during static initialisation: objectModel() must not be called first
// from a static initialiser in another source file, which may run before they are filled.
const QList<VLAttributeDescription> namedEntity = {{"oid", Type::Text}, {"name", Type::Text}};
const QList<VLAttributeDescription> roleAttributes = {{"oid", Type::Text}, {"role", Type::Text}};

// clang-format off
QList<VLEntityDefinition> libraryEntities()
{
    // A relationship lists its name, its destination entity and its inverse; an empty inverse
    // means that no way back is declared, as with toCoverImage, while VLAuthor has toAuthorRoles
    // for its roles. The link between a list and its items is not a relationship: toItemData is a
    // Data attribute in which VLList encodes the oids, so the model itself knows nothing of that
    // link. VLLocale and VLPriceLocale name no factory because they have no class of their own.
    // Parents stand before their children.
    return {
        {.name = "VLItem",
         .isAbstract = true,
         .attributes = {{"oid", Type::Text},
                        {"title", Type::Text},
                        {"genre", Type::Text},
                        {"source", Type::Text},
                        {"copies", Type::Integer},
                        {"price", Type::Decimal},
                        {"pricePaid", Type::Decimal},
                        {"format", Type::Text},
                        {"language", Type::Text},
                        {"originalLanguage", Type::Text},
                        {"series", Type::Text},
                        {"notes", Type::Text},
                        {"condition", Type::Text},
                        {"productDescription", Type::Text},
                        {"location", Type::Text},
                        {"rating", Type::Integer},
                        {"ownedFlag", Type::Boolean},
                        {"lockedFlag", Type::Boolean},
                        {"signedFlag", Type::Boolean},
                        {"usedFlag", Type::Boolean},
                        {"dateAdded", Type::Date},
                        {"dateModified", Type::Date},
                        {"dateObtained", Type::Date},
                        {"dateObtainedBitFlag", Type::Integer},
                        {"dateUsed", Type::Date},
                        {"dateUsedBitFlag", Type::Integer},
                        {"datePublished", Type::Date},
                        {"datePublishedBitFlag", Type::Integer},
                        {"originalDatePublished", Type::Date},
                        {"originalDatePublishedBitFlag", Type::Integer},
                        {"toKeywordData", Type::Data}},
         .relationships = {{"toLocale", "VLLocale", {}},
                           {"toPriceLocale", "VLPriceLocale", {}},
                           {"toPricePaidLocale", "VLPriceLocale", {}},
                           {"toCoverImage", "VLImage", {}},
                           {"toLendingContext", "VLLendingContext", {}}},
         .factory = itemClass},
        {.name = "VLBook",
         .parent = "VLItem",
         .attributes = {{"isbn", Type::Text},
                        {"lccn", Type::Text},
                        {"pages", Type::Integer},
                        {"publisher", Type::Text},
                        {"placePublished", Type::Text},
                        {"editionNumber", Type::Text},
                        {"volumeNumber", Type::Text},
                        {"deweyClassNumber", Type::Text},
                        {"locClassification", Type::Text},
                        {"toAuthorData", Type::Data},
                        {"toSubjectData", Type::Data}},
         .factory = &VLStoredObject::make<VLBook>},
        {.name = "VLAlbum",
         .parent = "VLItem",
         .attributes = {{"upc", Type::Text},
                        {"asin", Type::Text},
                        {"label", Type::Text},
                        {"numberOfMedia", Type::Integer},
                        {"toArtistData", Type::Data},
                        {"toTrackData", Type::Data}},
         .factory = &VLStoredObject::make<VLAlbum>},
        {.name = "VLMovie",
         .parent = "VLItem",
         .attributes = {{"upc", Type::Text},
                        {"asin", Type::Text},
                        {"studio", Type::Text},
                        {"audienceRating", Type::Text},
                        {"aspectRatio", Type::Text},
                        {"regionCode", Type::Text},
                        {"duration", Type::Integer},
                        {"numberOfMedia", Type::Integer},
                        {"toDirectorData", Type::Data},
                        {"toActorRoleData", Type::Data}},
         .factory = &VLStoredObject::make<VLMovie>},
        {.name = "VLComic",
         .parent = "VLItem",
         .attributes = {{"gcdn", Type::Text},
                        {"cbdbn", Type::Text},
                        {"upc", Type::Text},
                        {"isbn", Type::Text},
                        {"publisher", Type::Text},
                        {"pages", Type::Integer},
                        {"grade", Type::Text},
                        {"issueNumber", Type::Integer},
                        {"issueCount", Type::Integer},
                        {"toStoryData", Type::Data},
                        {"toArtistData", Type::Data},
                        {"toCharacterData", Type::Data}},
         .factory = &VLStoredObject::make<VLComic>},

        {.name = "VLKeyword", .attributes = namedEntity, .factory = namedEntityClass},
        {.name = "VLAuthor", .attributes = namedEntity, .factory = namedEntityClass},
        {.name = "VLSubject", .attributes = namedEntity, .factory = namedEntityClass},
        {.name = "VLMusicalArtist", .attributes = namedEntity, .factory = namedEntityClass},
        {.name = "VLTrack", .attributes = namedEntity, .factory = namedEntityClass},
        {.name = "VLDirector", .attributes = namedEntity, .factory = namedEntityClass},
        {.name = "VLActor", .attributes = namedEntity, .factory = namedEntityClass},
        {.name = "VLStory", .attributes = namedEntity, .factory = namedEntityClass},
        {.name = "VLGraphicalArtist", .attributes = namedEntity, .factory = namedEntityClass},
        {.name = "VLCharacter", .attributes = namedEntity, .factory = namedEntityClass},

        {.name = "VLAuthorRole",
         .attributes = roleAttributes,
         .relationships = {{"toAuthor", "VLAuthor", "toAuthorRoles"}},
         .factory = roleRecordClass},
        {.name = "VLActorRole",
         .attributes = roleAttributes,
         .relationships = {{"toActor", "VLActor", "toActorRoles"}},
         .factory = roleRecordClass},
        {.name = "VLGraphicalArtistRole",
         .attributes = roleAttributes,
         .relationships = {{"toArtist", "VLGraphicalArtist", "toArtistRoles"}},
         .factory = roleRecordClass},
        {.name = "VLCharacterRole",
         .attributes = roleAttributes,
         .relationships = {{"toCharacter", "VLCharacter", "toCharacterRoles"}},
         .factory = roleRecordClass},

        {.name = "VLLocale", .attributes = {{"code", Type::Text}}},
        {.name = "VLPriceLocale", .attributes = {{"code", Type::Text}}},
        {.name = "VLImage",
         .attributes = {{"filename", Type::Text},
                        {"format", Type::Text},
                        {"width", Type::Integer},
                        {"height", Type::Integer},
                        {"size", Type::Integer},
                        {"url", Type::Text},
                        {"userFlag", Type::Boolean}},
         .factory = &VLStoredObject::make<VLImage>},
        {.name = "VLLendingContext",
         .attributes = {{"name", Type::Text},
                        {"email", Type::Text},
                        {"dateLent", Type::Date},
                        {"dateDue", Type::Date}},
         .factory = &VLStoredObject::make<VLLendingContext>},

        {.name = "VLList",
         .attributes = {{"name", Type::Text},
                        {"order", Type::Integer},
                        {"libraryFlag", Type::Boolean},
                        {"toItemData", Type::Data}},
         .factory = &VLStoredObject::make<VLList>},
        {.name = "VLSmartList",
         .parent = "VLList",
         .attributes = {{"andOrFlag", Type::Boolean},
                        {"expirationDate", Type::Date},
                        {"qualifierData", Type::Data}},
         .factory = &VLStoredObject::make<VLSmartList>},
    };
}
// clang-format on

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Inserts one record per element of the resource, in its order, and leaves saving to the caller.
// It fails before the first insertion, so a false result has added nothing to the context; an
// empty list succeeds and adds nothing either.
bool insertCodeRecords(VLObjectContext &context, const QString &entity, const QString &resource, QString *error)
{
    const QVariant codes = VLBundle::jsonForResource(resource);
    if (codes.typeId() != QMetaType::QVariantList) {
        setError(error, QStringLiteral("The resource \"%1\" is missing or is not a list of codes.").arg(resource));
        return false;
    }
    for (const QVariant &code : codes.toList())
        context.insertNewObject(entity)->setValue(QStringLiteral("code"), code.toString());
    return true;
}

} // namespace

const VLObjectModel &VLLibraryModel::objectModel()
{
    // The language builds it exactly once, at the first call, even when threads arrive together;
    // the reference stays good for the rest of the run.
    static const VLObjectModel model(modelVersion, libraryEntities());
    return model;
}

// Works in three steps: refuse an occupied path, fill a temporary store, then rename it or remove
// it. The error text, where one is wanted, comes from the step that failed; the steps after it are
// not tried.
bool VLLibraryModel::createEmptyStore(const QString &path, QString *error)
{
    if (QFileInfo::exists(path)) {
        setError(error, QStringLiteral("There is already a file at \"%1\".").arg(path));
        return false;
    }
    // Built under a name of its own beside the target and renamed at the end, so that a failure
    // leaves no half-made store and nothing ever replaces an existing one.
    const QFileInfo target(path);
    // For "shelf/data.sql" this is "shelf/.data.sql-" followed by the uuid. Staying in the
    // target's folder keeps the rename within one file system, where QFile::rename() need not fall
    // back to copying.
    const QString building = target.dir().filePath(QStringLiteral(".%1-%2").arg(target.fileName(), VLOid::uuid()));
    bool made = false;
    {
        // The inner block destroys the context before the file is renamed or removed, so no
        // context is left working on it under its temporary name.
        VLObjectContext context(objectModel());
        if (context.openStore(building, error)) {
            VLStoredObject *mainList = context.insertNewObject(QStringLiteral("VLList"));
            // VLList::awakeFromInsert() gives a list an untitled name and a false flag, so the
            // main list gets its own name and flag only after it has been inserted.
            mainList->setValue(QStringLiteral("name"), QStringLiteral("Library"));
            mainList->setValue(QStringLiteral("order"), 0);
            mainList->setValue(QStringLiteral("libraryFlag"), true);
            // The chain stops at the first failure, so save() runs only when both sets of codes
            // are in; a store with countries but no currencies is not saved.
            made = insertCodeRecords(context, QStringLiteral("VLLocale"), QStringLiteral("locales"), error)
                && insertCodeRecords(context, QStringLiteral("VLPriceLocale"), QStringLiteral("priceLocales"), error)
                && context.save(error);
        }
    }
    // QFile::rename() does not overwrite, so a file that has appeared at the path since the first
    // check stays as it is; the call then fails and the temporary store is removed below.
    if (made && !QFile::rename(building, path)) {
        setError(error, QStringLiteral("The new store cannot be put at \"%1\".").arg(path));
        made = false;
    }
    if (!made) {
        QFile::remove(building);
        // SQLite keeps its rollback journal beside the database under this suffix; one left by an
        // interrupted write would otherwise stay behind in the folder.
        QFile::remove(building + QStringLiteral("-journal"));
    }
    return made;
}
