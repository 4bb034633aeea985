#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace VLTest {

// Points the user defaults and the per-user temporary folder at a folder of this run, so that no
// test reads or changes the files of the person running it.
void isolateUserFiles();

// The folder isolateUserFiles() made for this run.
QString isolatedHome();

// The path of a file under tests/fixtures.
QString fixturePath(const QString &relativePath);

// The bytes of a file under tests/fixtures; fails the calling test when it cannot be read.
QByteArray fixtureData(const QString &relativePath);

} // namespace VLTest
