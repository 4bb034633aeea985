#pragma once

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "StoreFiles.h"
#include "TestSupport.h"
#include "import/VLImportSourceLocations.h"
#include "platform/VLPropertyList.h"

// Catalogues of the other programs, made in a scratch folder: stores from SQL scripts (in rollback
// or write-ahead-log mode), covers as small JPEG files and property lists through VLPropertyList.
// The searched folders point into the scratch folder while a fixture lives.
namespace OtherProgramFixtures {

using StoreFiles::Journal;
using StoreFiles::snapshot;
using StoreFiles::writeFile;
using StoreFiles::writeStore;

inline const char bkSchema[] = R"(
CREATE TABLE ZBOOK (Z_PK INTEGER PRIMARY KEY, ZTITLE VARCHAR, ZISBN VARCHAR, ZPUBLISHER VARCHAR, ZGENRE VARCHAR,
    ZFORMAT VARCHAR, ZEDITION VARCHAR, ZPUBLISHPLACE VARCHAR, ZSERIES VARCHAR, ZSUMMARY VARCHAR, ZLENGTH VARCHAR,
    ZPUBLISHDATE TIMESTAMP, ZKEYWORDS VARCHAR, ZAUTHORS VARCHAR, ZEDITORS VARCHAR, ZILLUSTRATORS VARCHAR,
    ZTRANSLATORS VARCHAR, ZID VARCHAR, ZLIST INTEGER);
CREATE TABLE ZCOPY (Z_PK INTEGER PRIMARY KEY, ZBOOK INTEGER, ZCONDITION VARCHAR, ZLOCATION VARCHAR, ZSOURCE VARCHAR,
    ZINSCRIPTION VARCHAR, ZDATEACQUIRED TIMESTAMP, ZLIST VARCHAR);
CREATE TABLE ZFEEDBACK (Z_PK INTEGER PRIMARY KEY, ZBOOK INTEGER, ZCOMMENTS VARCHAR, ZRATING VARCHAR);
CREATE TABLE ZCHECKOUT (Z_PK INTEGER PRIMARY KEY, ZBOOKLENT INTEGER, ZBORROWER VARCHAR, ZDATELENT TIMESTAMP,
    ZDATEDUE TIMESTAMP);
CREATE TABLE ZLIST (Z_PK INTEGER PRIMARY KEY, ZNAME VARCHAR);
)";

inline const char pdSchema[] = R"(
CREATE TABLE ZENTRY (Z_PK INTEGER PRIMARY KEY, ZUID VARCHAR, ZISBN VARCHAR, ZLCCN VARCHAR, ZASIN VARCHAR, ZUPC VARCHAR,
    ZCONDITION VARCHAR, ZGENRE VARCHAR, ZLOCATION VARCHAR, ZCOMMENTS VARCHAR, ZSUMMARY VARCHAR, ZRATING VARCHAR,
    ZSERIES VARCHAR, ZSIGNED INTEGER, ZPURCHASEDAT VARCHAR, ZTITLE VARCHAR, ZDATEADDED TIMESTAMP,
    ZDATEPURCHASEDON TIMESTAMP, ZRELEASEDATE TIMESTAMP, ZCOPYRIGHT TIMESTAMP, ZORIGINALRELEASEDATE TIMESTAMP,
    ZTHEATRICAL TIMESTAMP, ZLASTREAD TIMESTAMP, ZLASTPLAYED TIMESTAMP, ZLASTSEEN TIMESTAMP, ZPRICE VARCHAR,
    ZPAID VARCHAR, ZDEWEY VARCHAR, ZEDITION VARCHAR, ZFORMAT VARCHAR, ZPAGES VARCHAR, ZPLACEPUBLISHED VARCHAR,
    ZPUBLISHER VARCHAR, ZAUTHOR VARCHAR, ZEDITOR VARCHAR, ZILLUSTRATOR VARCHAR, ZTRANSLATOR VARCHAR,
    ZSUBJECTS VARCHAR, ZLABEL VARCHAR, ZARTIST VARCHAR, ZASPECTRATIO VARCHAR, ZRATED VARCHAR, ZDURATION VARCHAR,
    ZREGION VARCHAR, ZSTUDIO VARCHAR, ZMEDIA VARCHAR, ZDIRECTOR VARCHAR, ZDISCS VARCHAR, ZBORROWEDBY VARCHAR,
    ZBORROWEDON TIMESTAMP, ZDUEDATE TIMESTAMP);
CREATE TABLE ZTRACK (Z_PK INTEGER PRIMARY KEY, ZENTRY INTEGER, ZNAME VARCHAR, ZPOSITION INTEGER);
CREATE TABLE ZCREDIT (Z_PK INTEGER PRIMARY KEY, ZENTRY INTEGER, ZNAME VARCHAR, ZROLE VARCHAR, ZPOSITION INTEGER);
)";

inline const char lmSchema[] = R"(
CREATE TABLE ZABSTRACTAMAZONATTRIBUTESHOLDER (Z_PK INTEGER PRIMARY KEY, Z_ENT INTEGER, ZTYPE VARCHAR, ZTITLE VARCHAR,
    ZASIN VARCHAR, ZISBN VARCHAR, ZEAN VARCHAR, ZCONDITIONSINGULARSTRING VARCHAR, ZFORMATSINGULARSTRING VARCHAR,
    ZGENRESCOMPOSITESTRING VARCHAR, ZLANGUAGESCOMPOSITESTRING VARCHAR, ZLOCATIONSINGULARSTRING VARCHAR,
    ZSERIESSINGULARSTRING VARCHAR, ZRATING FLOAT, ZPRICE VARCHAR, ZBUYPRICE VARCHAR, ZISSIGNED INTEGER,
    ZHASEXPERIENCED INTEGER, ZCOUNTRYCODE VARCHAR, ZPURCHASEDATE TIMESTAMP, ZPUBLISHERSCOMPOSITESTRING VARCHAR,
    ZCOVERIMAGE INTEGER, ZDEWEYDECIMAL VARCHAR, ZEDITIONSCOMPOSITESTRING VARCHAR, ZLIBRARYOFCONGRESSCALLNUMBER VARCHAR,
    ZPAGES INTEGER, ZCREATORSCOMPOSITESTRING VARCHAR, ZILLUSTRATORSCOMPOSITESTRING VARCHAR,
    ZTRACKSCOMPOSITESTRING VARCHAR, ZAUDIENCERECOMMENDEDAGESINGULARSTRING VARCHAR, ZFEATURESCOMPOSITESTRING VARCHAR,
    ZMINUTES INTEGER, ZACTORSCOMPOSITESTRING VARCHAR, ZNUMBEROFMEDIA INTEGER);
CREATE TABLE ZLAZYCOVERIMAGEDATA (Z_PK INTEGER PRIMARY KEY, ZCOVERIMAGE INTEGER, ZCOMPRESSEDIMAGEDATA BLOB);
)";

// A small JPEG picture of one colour.
inline QByteArray jpeg(Qt::GlobalColor colour = Qt::darkRed)
{
    return VLTest::pictureBytes(QSize(12, 16), colour, "JPG");
}

// Role dictionaries of people, as records hold them: {name, role} pairs.
inline QVariantList roles(std::initializer_list<std::pair<const char *, const char *>> people)
{
    QVariantList list;
    for (const auto &[name, role] : people)
        list.append(QVariantMap {{"name", name}, {"role", role}});
    return list;
}

// The record's value under the key is the one expected: a number near it for a double, no value at
// all for an invalid QVariant.
inline void expectValue(const QVariantMap &record, const QString &key, const QVariant &expected)
{
    if (!expected.isValid()) {
        EXPECT_FALSE(record.contains(key)) << key.toStdString() << ": " << record.value(key).toString().toStdString();
    } else if (expected.typeId() == QMetaType::Double) {
        EXPECT_DOUBLE_EQ(record.value(key).toDouble(), expected.toDouble()) << key.toStdString();
    } else {
        EXPECT_EQ(record.value(key), expected) << key.toStdString();
    }
}

// Bytes as an SQL literal, for a script that puts a cover into a store.
inline QString blobLiteral(const QByteArray &bytes)
{
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()));
}

// A scratch folder that the import searches: "data" as the user's data folder and "Preferences"
// for the programs' preferences, named through the environment for the fixture's life.
class SearchedFolders
{
public:
    SearchedFolders()
    {
        const QJsonObject layer {
            {"dataFolders", QJsonArray {dataFolder()}}, {"preferencesFolder", preferencesFolder()}};
        writeFile(m_scratch.filePath("folders.json"), QJsonDocument(layer).toJson());
        qputenv(VLImportSourceLocations::environmentVariable, m_scratch.filePath("folders.json").toUtf8());
        QDir().mkpath(dataFolder());
    }
    ~SearchedFolders() { qunsetenv(VLImportSourceLocations::environmentVariable); }

    QString dataFolder() const { return m_scratch.filePath("data"); }
    QString preferencesFolder() const { return m_scratch.filePath("Preferences"); }
    QString path(const QString &relative) const { return m_scratch.filePath(relative); }

    // The BK folder in the data folder.
    QString bkFolder() const
    {
        return QDir(dataFolder()).filePath(VLImportSourceLocations::source("BK").value("folderName").toString());
    }
    // The PD folder of an item type in the data folder.
    QString pdFolder(const QString &itemType) const
    {
        return QDir(dataFolder()).filePath(VLImportSourceLocations::pdKind(itemType).value("folderName").toString());
    }
    // The LM program's database folder, its store and its export folder in the data folder.
    QString lmDatabaseFolder() const
    {
        return QDir(dataFolder()).filePath(VLImportSourceLocations::value("LM", "databaseFolderName"));
    }
    QString lmStore() const
    {
        return QDir(lmDatabaseFolder()).filePath(VLImportSourceLocations::value("LM", "storePath"));
    }
    QString lmExportFolder() const
    {
        return QDir(dataFolder()).filePath(VLImportSourceLocations::value("LM", "exportFolderName"));
    }
    // The PD program's preferences of an item type, naming its store folder.
    void writePdPreferences(const QString &itemType, const QString &storeFolder) const
    {
        QDir().mkpath(preferencesFolder());
        const QString domain = VLImportSourceLocations::pdKind(itemType).value("domain").toString();
        ASSERT_TRUE(VLPropertyList::writeToFile(QDir(preferencesFolder()).filePath(domain + ".plist"),
            QVariantMap {{"Store Folder", storeFolder}}, VLPropertyList::Format::Binary));
    }

private:
    QTemporaryDir m_scratch;
};

} // namespace OtherProgramFixtures
