#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <initializer_list>

namespace VLTest {

// Points the user defaults and the per-user temporary folder at a folder of this run, so that no
// test reads or changes the files of the person running it.
void isolateUserFiles();

// Sends every network request for a host other than this machine's to a proxy that refuses it, so
// that a test which forgot to point a site at its loopback server fails at once instead of
// reaching the internet.
void keepRequestsOnThisMachine();

// The folder isolateUserFiles() made for this run.
QString isolatedHome();

// The path of a file under tests/fixtures.
QString fixturePath(const QString &relativePath);

// The bytes of a file under tests/fixtures; fails the calling test when it cannot be read.
QByteArray fixtureData(const QString &relativePath);

// A role list of authors as an item's attribute dictionary gives it: one entry per name, no role.
QVariantList authorsNamed(std::initializer_list<const char *> names);

// The bytes of a picture of the size filled with the colour, in the file format ("PNG", "JPG",
// "TIFF"...).
QByteArray pictureBytes(const QSize &size, const QColor &colour = Qt::darkCyan, const char *format = "PNG");

} // namespace VLTest
