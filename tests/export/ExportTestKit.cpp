// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportTestKit.h"

#include "recording/RecordingFormat.h"
#include "tools/demo/DemoRecording.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

namespace exportkit {

// The braking second is half the length by integer division, so 4 seconds brakes at second 2 and 5
// seconds also at second 2. The file name is fixed, so every call writes to the same path inside
// `folder`.
QString demoRecording(const QString& folder, int seconds)
{
    DemoDrivePlan plan;
    plan.seconds = seconds;
    plan.brakingAtSecond = seconds / 2;
    const QString path = folder + QStringLiteral("/0001_001.DAT");
    writeDemoRecording(path, plan);
    return path;
}

QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most 120 000 ms. On a timeout `finished` is false, so the check below fails, but
    // whatever output was already read is still returned.
    const bool finished = process.waitForFinished(120'000);
    const QByteArray out = process.readAllStandardOutput();
    // EXPECT rather than ASSERT, so the caller still gets the output after a failure. The message
    // carries the command line and standard error, so a failing tool shows why.
    EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        << program.toStdString() << " " << arguments.join(' ').toStdString() << ": "
        << process.readAllStandardError().toStdString();
    return out;
}

QJsonObject probe(const QString& clip)
{
    // `-count_frames` makes ffprobe decode the whole clip to fill `nb_read_frames`. If the output
    // is not JSON, `object()` of the null document is empty.
    return QJsonDocument::fromJson(run(QStringLiteral("ffprobe"),
                                       {"-v", "error", "-count_frames", "-show_streams", "-show_format", "-of",
                                        "json", clip}))
        .object();
}

std::vector<QByteArray> clipPictures(const QString& clip, const QString& scratchFolder)
{
    // The folder is emptied first so pictures left by an earlier call are not counted. `%05d`
    // numbers the files so that sorting by name gives frame order.
    QDir(scratchFolder).removeRecursively();
    QDir().mkpath(scratchFolder);
    // `-c copy` writes each stored picture without re-encoding, so the files can be compared byte
    // for byte with the recording's JPEGs.
    run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", clip, "-map", "0:v", "-c", "copy", "-f", "image2",
                                   scratchFolder + QStringLiteral("/%05d.jpg")});
    std::vector<QByteArray> pictures;
    for (const QString& name : QDir(scratchFolder).entryList(QDir::Files, QDir::Name)) {
        QFile file(scratchFolder + '/' + name);
        // A file that fails to open still adds an empty entry, so the picture count stays right
        // and the test fails on content.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        pictures.push_back(file.readAll());
    }
    return pictures;
}

QByteArray clipSound(const QString& clip)
{
    // The stream is copied, not converted, into the raw u8 muxer on standard output, so the bytes
    // are the clip's stored samples.
    return run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", clip, "-map", "0:a", "-c", "copy", "-f", "u8", "-"});
}

QByteArray wavSamples(const VideoArchive& archive)
{
    QFile wav(archive.soundFilePath());
    EXPECT_TRUE(wav.open(QIODevice::ReadOnly));
    // Drops a header of exactly `kWavHeaderSize` bytes, leaving only the sample data.
    return wav.readAll().mid(RecordingFormat::kWavHeaderSize);
}

QByteArray jpegOf(const VideoArchive& archive, int slot)
{
    const std::vector<std::uint8_t> jpeg = archive.readJpeg(slot);
    // Copied into a QByteArray so the test can compare it directly with the pictures from
    // `clipPictures`.
    return QByteArray(reinterpret_cast<const char*>(jpeg.data()), static_cast<qsizetype>(jpeg.size()));
}

QString sha256Of(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // Lower-case hex of the whole file read into memory. A failed open hashes empty data, after a
    // failed check.
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

QStringList filesIn(const QString& folder)
{
    // Hidden files are included so a leftover dot-named temporary shows up. Sorting by name keeps
    // list comparisons stable.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives empty bytes, with no test failure.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // ASSERT inside a void helper returns only from this helper. The calling test goes on with the
    // failure recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace exportkit
