// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ClipWriter.h"

#include "export/ExportException.h"
#include "export/FfmpegDeviceIo.h"
#include "export/FfmpegLibrary.h"
#include "resources/ResourceIds.h"
#include "recording/RecordingFormat.h"
#include "text/TextTable.h"

#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <optional>


namespace {

// Every failure in this file gives the same ClipNotWritten text.
[[noreturn]] void fail()
{
    throw ExportException(resourceText(TextId::ClipNotWritten));
}

// Without the libraries there is no clip to write, as with any other failure.
const FfmpegLibrary& loadedFfmpeg()
{
    const FfmpegLibrary* library = ffmpegLibrary();
    if (!library)
        fail();
    return *library;
}

// FFmpeg returns negative error codes. Any negative value fails; the specific code is not kept.
void check(int result)
{
    if (result < 0)
        fail();
}

} // namespace

// The result is ignored here; loadedFfmpeg calls ffmpegLibrary again when a writer is made.
void loadClipLibraries()
{
    ffmpegLibrary();
}

// For example, "Clip.MKV" gives Matroska, while "clip.mp4" gives nothing.
std::optional<ClipContainer> clipContainerFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("mkv"))
        return ClipContainer::Matroska;
    if (suffix == QLatin1String("avi"))
        return ClipContainer::Avi;
    return std::nullopt;
}

struct ClipWriter::Muxer {
    explicit Muxer(const FfmpegLibrary& library) : av(library) {}

    const FfmpegLibrary& av;
    AVFormatContext* format = nullptr;
    std::optional<FfmpegDeviceIo> io;
    AVStream* video = nullptr;
    AVStream* sound = nullptr;
    AVPacket* packet = nullptr;

    // The destructor body frees the format context before the members, including io, are
    // destroyed.
    ~Muxer()
    {
        av.av_packet_free(&packet);
        if (format)
            av.avformat_free_context(format);
    }

    void write(AVStream* stream, const std::uint8_t* data, std::size_t size, std::int64_t pts,
               std::int64_t duration, AVRational timeBase, bool key)
    {
        // av_new_packet takes an int size. Empty data, such as a picture that was never read,
        // writes no packet.
        if (size == 0 || size > INT32_MAX)
            return;
        check(av.av_new_packet(packet, static_cast<int>(size)));
        std::memcpy(packet->data, data, size);
        packet->stream_index = stream->index;
        // Neither MJPEG nor PCM reorders frames, so dts equals pts and every packet is a key
        // packet.
        packet->pts = packet->dts = pts;
        packet->duration = duration;
        if (key)
            packet->flags |= AV_PKT_FLAG_KEY;
        // avformat_write_header may change the stream's time base, for example to 1/1000 for
        // Matroska, where frame 28 at 1/28 becomes 1000.
        av.av_packet_rescale_ts(packet, timeBase, stream->time_base);
        check(av.av_interleaved_write_frame(format, packet)); // takes the packet's data
    }
};

ClipWriter::ClipWriter(QIODevice& out, const ClipLayout& layout) : muxer_(std::make_unique<Muxer>(loadedFfmpeg()))
{
    Muxer& m = *muxer_;
    const FfmpegLibrary& av = m.av;
    // Any container other than AVI is written as Matroska.
    const char* formatName = layout.container == ClipContainer::Avi ? "avi" : "matroska";
    check(av.avformat_alloc_output_context2(&m.format, nullptr, formatName, nullptr));
    // The same recording always gives the same bytes: no random ids, no
    // library version stamped in, so a clip can be made again and compared.
    m.format->flags |= AVFMT_FLAG_BITEXACT;

    // The custom-io flag keeps avformat from closing the caller's device.
    m.format->pb = m.io.emplace(av, out, TextId::ClipNotWritten).context();
    m.format->flags |= AVFMT_FLAG_CUSTOM_IO;

    // The video stream is made first, so it has index 0 and the sound stream index 1.
    m.video = av.avformat_new_stream(m.format, nullptr);
    if (!m.video)
        fail();
    m.video->time_base = AVRational{1, RecordingFormat::kSlotsPerSecond};
    m.video->avg_frame_rate = m.video->r_frame_rate = AVRational{RecordingFormat::kSlotsPerSecond, 1};
    AVCodecParameters* v = m.video->codecpar;
    v->codec_type = AVMEDIA_TYPE_VIDEO;
    v->codec_id = AV_CODEC_ID_MJPEG;
    v->width = layout.width;
    v->height = layout.height;

    if (layout.withSound) {
        m.sound = av.avformat_new_stream(m.format, nullptr);
        if (!m.sound)
            fail();
        m.sound->time_base = AVRational{1, RecordingFormat::kSoundRate};
        AVCodecParameters* a = m.sound->codecpar;
        a->codec_type = AVMEDIA_TYPE_AUDIO;
        a->codec_id = AV_CODEC_ID_PCM_U8;
        a->sample_rate = RecordingFormat::kSoundRate;
        av.av_channel_layout_default(&a->ch_layout, 1);
        a->bits_per_coded_sample = 8;
        a->block_align = 1;
        // One channel at 8 bits gives the sample rate times 8 bits per second.
        a->bit_rate = std::int64_t{RecordingFormat::kSoundRate} * 8;
    }

    for (const auto& [key, value] : layout.tags)
        av.av_dict_set(&m.format->metadata, key.toUtf8().constData(), value.toUtf8().constData(), 0);

    AVDictionary* options = nullptr;
    // Matroska's per-element CRC-32 would cost more than all the copying; the
    // manifest's SHA-256 covers the whole clip instead.
    if (layout.container == ClipContainer::Matroska)
        av.av_dict_set(&options, "write_crc32", "0", 0);
    // The options are freed whether or not the header was written; only then is the result
    // checked.
    const int written = av.avformat_write_header(m.format, &options);
    av.av_dict_free(&options);
    check(written);
    // Every byte so far, flushed or still in the buffer, is a header's.
    const AVIOContext& io = *m.io->context();
    // io.pos is where the buffer starts in the file, and buf_ptr_max covers bytes written before a
    // seek back. For example, 1000 flushed bytes plus 300 buffered bytes gives 1300.
    headersSize_ = io.pos + (std::max(io.buf_ptr, io.buf_ptr_max) - io.buffer);
    m.packet = av.av_packet_alloc();
    if (!m.packet)
        fail();
}

ClipWriter::~ClipWriter() = default;

void ClipWriter::writePicture(const std::vector<std::uint8_t>& jpeg, std::int64_t frame)
{
    // The timestamp is the frame number with a duration of one frame; frame 56 starts at 2 s.
    muxer_->write(muxer_->video, jpeg.data(), jpeg.size(), frame, 1, AVRational{1, RecordingFormat::kSlotsPerSecond}, true);
}

void ClipWriter::writeSound(const std::uint8_t* samples, std::size_t count, std::int64_t firstSample)
{
    if (!muxer_->sound)
        return;
    // With 8-bit mono sound, one byte is one sample, so the timestamp is the sample index and the
    // duration is the byte count.
    muxer_->write(muxer_->sound, samples, count, firstSample, static_cast<std::int64_t>(count),
                  AVRational{1, RecordingFormat::kSoundRate}, true);
}

void ClipWriter::finish()
{
    Muxer& m = *muxer_;
    const FfmpegLibrary& av = m.av;
    check(av.av_write_trailer(m.format));
    // The flush pushes the buffered bytes to the device, so the caller sees a complete file before
    // syncing or hashing it.
    if (!m.io->flush())
        fail();
}
