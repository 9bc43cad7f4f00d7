// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "export/ExportProgress.h"
#include "recording/VideoArchive.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <ostream>
#include <vector>

// Readable failures: gtest prints QString as its text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The outside view of an export: FFmpeg's own tools read the clip back, and
// the recording is read again through the archive.
namespace exportkit {

// A demo drive of `seconds` with a braking event, written into `folder`.
QString demoRecording(const QString& folder, int seconds);

// A program's standard output; the test fails when it does not exit with 0.
QByteArray run(const QString& program, const QStringList& arguments);

// ffprobe's streams and format of a clip, frames counted.
QJsonObject probe(const QString& clip);

// The clip's pictures as the files `ffmpeg -c copy -f image2` writes, in order.
std::vector<QByteArray> clipPictures(const QString& clip, const QString& scratchFolder);

// The clip's sound track as raw unsigned 8-bit samples.
QByteArray clipSound(const QString& clip);

// The data bytes of the WAV that opening the recording wrote.
QByteArray wavSamples(const VideoArchive& archive);

QByteArray jpegOf(const VideoArchive& archive, int slot);

QString sha256Of(const QString& path);

QStringList filesIn(const QString& folder);

QByteArray bytesOf(const QString& path);
void writeBytes(const QString& path, const QByteArray& bytes);

// Progress that asks to stop once the export has reached `percent`.
class CancellingProgress : public IExportProgress {
public:
    explicit CancellingProgress(int percent) : cancelAt_(percent) {}
    void showExportProgress(int percent) override { highest = std::max(highest, percent); }
    bool exportCancelled() override { return highest >= cancelAt_; }
    void showWarning(const QString&) override {}
    int highest = -1;

private:
    int cancelAt_;
};

} // namespace exportkit
