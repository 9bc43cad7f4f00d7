// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QResource>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <span>
#include <sys/stat.h>
#include <vector>

namespace cabinet_test {

struct CabinetEntry {
    QString name; // with '/' between folders, as gcab is given it
    QByteArray content;
    QString storedTime = QStringLiteral("2024-05-01 10:20:30"); // what the cabinet records
};

// A cabinet made by gcab from the entries, compressed (MS-ZIP). gcab stores a
// file's modification time as UTC clock figures, so the time handed to touch
// as UTC is the one the cabinet records.
inline QByteArray buildCabinet(const std::vector<CabinetEntry>& entries)
{
    TempDir staging;
    QStringList names;
    for (const CabinetEntry& e : entries) {
        const QString path = staging.file(e.name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(e.content);
        file.close();
        EXPECT_EQ(QProcess::execute(QStringLiteral("touch"), {QStringLiteral("-d"), e.storedTime + " UTC", path}), 0);
        names << e.name;
    }
    QProcess gcab;
    gcab.setWorkingDirectory(staging.path());
    gcab.start(QStringLiteral("gcab"), QStringList{QStringLiteral("-c"), QStringLiteral("-z"), QStringLiteral("t.cab")} + names);
    EXPECT_TRUE(gcab.waitForFinished(30000)) << "gcab missing?";
    EXPECT_EQ(gcab.exitCode(), 0) << gcab.readAllStandardError().toStdString();
    QFile cab(staging.file(QStringLiteral("t.cab")));
    EXPECT_TRUE(cab.open(QIODevice::ReadOnly));
    return cab.readAll();
}

// Names are NUL-terminated and no checksum covers them: a name is changed
// in place by bytes of the same length.
inline QByteArray withName(QByteArray cabinet, const QByteArray& from, const QByteArray& to)
{
    EXPECT_EQ(from.size(), to.size());
    const qsizetype at = cabinet.indexOf(from + '\0');
    EXPECT_GE(at, 0) << from.toStdString();
    if (at >= 0)
        cabinet.replace(at, from.size(), to);
    return cabinet;
}

inline std::span<const std::uint8_t> bytesOf(const QByteArray& data)
{
    return {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())};
}

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file and folder below `folder`, relative, sorted.
inline QStringList treeOf(const QString& folder)
{
    QStringList found;
    QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        found << info.fileName();
        if (info.isDir() && !info.isSymLink())
            for (const QString& inner : treeOf(info.filePath()))
                found << info.fileName() + '/' + inner;
    }
    return found;
}

// What a folder holds, to the byte and the permission bits; links as links.
struct FileState {
    QByteArray content;
    mode_t mode;
    bool operator==(const FileState&) const = default;
};
using Snapshot = QMap<QString, FileState>;

inline Snapshot snapshotOf(const QString& folder)
{
    Snapshot files;
    for (const QString& name : treeOf(folder)) {
        const QString path = folder + '/' + name;
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        files.insert(name, {S_ISREG(info.st_mode) ? readAll(path) : QFile::symLinkTarget(path).toUtf8(), info.st_mode});
    }
    return files;
}

// Makes `cabinet` the program's own archive (":/BINARY/309") while it lives,
// as a build with KVR_RECORDER_ARCHIVE carries one.
class EmbeddedArchive {
public:
    explicit EmbeddedArchive(const QByteArray& cabinet) : rcc_(staging_.file(QStringLiteral("archive.rcc")))
    {
        QFile archive(staging_.file(QStringLiteral("archive.cab")));
        EXPECT_TRUE(archive.open(QIODevice::WriteOnly));
        archive.write(cabinet);
        archive.close();
        QFile qrc(staging_.file(QStringLiteral("archive.qrc")));
        EXPECT_TRUE(qrc.open(QIODevice::WriteOnly));
        qrc.write(R"(<RCC><qresource prefix="/BINARY"><file alias="309">archive.cab</file></qresource></RCC>)");
        qrc.close();
        EXPECT_EQ(QProcess::execute(QStringLiteral(KVR_RCC), {QStringLiteral("--binary"), QStringLiteral("-no-compress"),
                                                              qrc.fileName(), QStringLiteral("-o"), rcc_}),
                  0);
        EXPECT_TRUE(QResource::registerResource(rcc_));
    }
    ~EmbeddedArchive() { QResource::unregisterResource(rcc_); }
    EmbeddedArchive(const EmbeddedArchive&) = delete;
    EmbeddedArchive& operator=(const EmbeddedArchive&) = delete;

private:
    TempDir staging_;
    QString rcc_;
};

} // namespace cabinet_test
