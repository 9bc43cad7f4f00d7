// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/ShareWriter.h"

#include "export/ExportException.h"
#include "export/FfmpegDeviceIo.h"
#include "export/FfmpegLibrary.h"
#include "imaging/Yuv420.h"
#include "recording/RecordingFormat.h"
#include "resources/ResourceIds.h"
#include "text/TextTable.h"

#include <QIODevice>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Video timestamps count frames, so frame n plays at n / kSlotsPerSecond seconds: one encoded
// frame per recorder slot.
constexpr AVRational kFrameTime{1, RecordingFormat::kSlotsPerSecond};
constexpr int kSoundRate = 48000;
// Sound timestamps count output samples, so samplesEncoded is also the AAC pts. After three AAC-LC
// frames of 1024 samples the next pts is 3072, which is 64 ms at 48 kHz.
constexpr AVRational kSampleTime{1, kSoundRate};
constexpr std::int64_t kSoundBitRate = 96000; // ample for mono speech and road noise
constexpr int kLevel40 = 40;                  // H.264 level 4.0, what every phone and browser decodes

// Every failure in this file raises the same ShareCopyNotWritten text, whichever FFmpeg step
// failed.
[[noreturn]] void fail()
{
    throw ExportException(resourceText(TextId::ShareCopyNotWritten));
}

// FFmpeg reports failure as a negative AVERROR code. Zero and positive results pass, including
// counts such as the sample number from swr_convert.
void check(int result)
{
    if (result < 0)
        fail();
}

// Turns a null from an FFmpeg lookup or allocation into the export failure; otherwise hands the
// pointer back so the call can stay inline.
template <typename T>
T* checked(T* allocated)
{
    if (!allocated)
        fail();
    return allocated;
}

// With no FFmpeg library available, the writer is refused before anything reaches `out`.
const FfmpegLibrary& loadedFfmpeg()
{
    const FfmpegLibrary* library = ffmpegLibrary();
    if (!library)
        fail();
    return *library;
}

// One encoder and the stream its packets go to.
struct EncodedStream {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
};

} // namespace

// Owns every FFmpeg object of one copy. If ShareWriter's constructor throws partway, this is still
// destroyed as a finished member, with the later pointers still null.
struct ShareWriter::Encoder {
    explicit Encoder(const FfmpegLibrary& library) : av(library) {}

    const FfmpegLibrary& av;
    AVFormatContext* format = nullptr;
    std::optional<FfmpegDeviceIo> io;
    EncodedStream video;
    EncodedStream sound;
    AVFrame* picture = nullptr;
    AVFrame* samples = nullptr;
    AVPacket* packet = nullptr;
    SwrContext* resampler = nullptr;
    std::int64_t framesWritten = 0;
    std::vector<float> pendingSamples; // resampled, not yet a whole AAC frame
    std::int64_t samplesEncoded = 0;

    ~Encoder()
    {
        av.swr_free(&resampler);
        av.av_packet_free(&packet);
        av.av_frame_free(&samples);
        av.av_frame_free(&picture);
        av.avcodec_free_context(&sound.codec);
        av.avcodec_free_context(&video.codec);
        // The format context exists only once avformat_alloc_output_context2 has succeeded.
        if (format)
            av.avformat_free_context(format);
    }

    // The order matters. The global-header flag must be set before avcodec_open2, because opening
    // produces the codec headers. The stream is made after opening so that its parameters carry
    // those headers. `options` is freed whether opening worked or not.
    EncodedStream addStream(const char* encoderName, const std::function<void(AVCodecContext&)>& configure,
                            AVDictionary** options)
    {
        const AVCodec* encoder = checked(av.avcodec_find_encoder_by_name(encoderName));
        EncodedStream s;
        s.codec = checked(av.avcodec_alloc_context3(encoder));
        configure(*s.codec);
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // The copy is the same for the same recording: no encoder version in its headers.
        s.codec->flags |= AV_CODEC_FLAG_BITEXACT;
        const int opened = av.avcodec_open2(s.codec, encoder, options);
        av.av_dict_free(options);
        check(opened);
        s.stream = checked(av.avformat_new_stream(format, nullptr));
        check(av.avcodec_parameters_from_context(s.stream->codecpar, s.codec));
        // Only a request: avformat_write_header may choose another stream time base, which is why
        // encode rescales every packet.
        s.stream->time_base = s.codec->time_base;
        return s;
    }

    // Sends `frame` (null: the end) and muxes every packet the encoder has ready.
    void encode(const EncodedStream& s, AVFrame* frame)
    {
        // libx264 looks ahead, so the first packets arrive only after several frames. EAGAIN means
        // the encoder wants more input; EOF means it is fully drained after a null frame.
        check(av.avcodec_send_frame(s.codec, frame));
        for (;;) {
            const int received = av.avcodec_receive_packet(s.codec, packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            check(received);
            packet->stream_index = s.stream->index;
            // For example, pts 28 in codec ticks becomes one second expressed in whatever unit the
            // muxer chose for the stream.
            av.av_packet_rescale_ts(packet, s.codec->time_base, s.stream->time_base);
            check(av.av_interleaved_write_frame(format, packet)); // takes the packet's data
        }
    }

    // Encodes whole AAC frames of the pending samples; at the end the rest too.
    void encodeSamples(bool atEnd)
    {
        // Suppose 2500 samples are pending and frames hold 1024. The loop sends two frames and
        // leaves 452, which wait for more sound. At the end those 452 go out as one short last
        // frame.
        const int frameSize = sound.codec->frame_size;
        std::size_t used = 0;
        while (pendingSamples.size() - used >= static_cast<std::size_t>(frameSize) ||
               (atEnd && used < pendingSamples.size())) {
            const int count = static_cast<int>(std::min<std::size_t>(frameSize, pendingSamples.size() - used));
            check(av.av_frame_make_writable(samples));
            samples->nb_samples = count;
            // The frame is planar and mono, so data[0] is its only plane. Interleaved mono floats
            // have the same layout, so they copy straight in.
            std::copy_n(pendingSamples.data() + used, count, reinterpret_cast<float*>(samples->data[0]));
            samples->pts = samplesEncoded;
            encode(sound, samples);
            samplesEncoded += count;
            used += static_cast<std::size_t>(count);
        }
        // Consumed samples are removed from the front once per call rather than once per frame.
        pendingSamples.erase(pendingSamples.begin(), pendingSamples.begin() + static_cast<std::ptrdiff_t>(used));
    }

    // Resamples `count` input samples (none: what the resampler still holds).
    void resample(const std::uint8_t* input, int count)
    {
        // An upper bound on the output for `count` inputs plus whatever the resampler still holds:
        // roughly count × 48000 / the recorder's rate.
        const int room = av.swr_get_out_samples(resampler, count);
        check(room);
        const std::size_t start = pendingSamples.size();
        pendingSamples.resize(start + static_cast<std::size_t>(room));
        auto* out = reinterpret_cast<std::uint8_t*>(pendingSamples.data() + start);
        const std::uint8_t* in = input;
        // A null input makes swr_convert flush the samples held in its filter.
        const int produced = av.swr_convert(resampler, &out, room, input ? &in : nullptr, count);
        check(produced);
        pendingSamples.resize(start + static_cast<std::size_t>(produced));
    }
};

// Every stream has to exist before avformat_write_header. The picture frame and the packet are
// needed only once frames are encoded, so they come last.
ShareWriter::ShareWriter(QIODevice& out, const ShareLayout& layout)
    : encoder_(std::make_unique<Encoder>(loadedFfmpeg()))
{
    Encoder& e = *encoder_;
    const FfmpegLibrary& av = e.av;
    // The encoders' statistics are no news to the user; failures are told
    // in our own words.
    av.av_log_set_level(AV_LOG_QUIET);
    // The muxer reads the finished file again by its name to put the index
    // first; every other byte goes through `out`.
    const QByteArray url = QByteArrayLiteral("file:") + layout.writtenFile.toUtf8();
    // The container is MP4 whatever the file's extension.
    check(av.avformat_alloc_output_context2(&e.format, nullptr, "mp4", url.constData()));
    e.format->flags |= AVFMT_FLAG_BITEXACT;
    e.format->pb = e.io.emplace(av, out, TextId::ShareCopyNotWritten).context();
    // Tells libavformat that pb belongs to the caller, so freeing the format context does not
    // close it.
    e.format->flags |= AVFMT_FLAG_CUSTOM_IO;

    AVDictionary* videoOptions = nullptr;
    av.av_dict_set(&videoOptions, "preset", "veryfast", 0);
    av.av_dict_set(&videoOptions, "crf", "20", 0);
    av.av_dict_set(&videoOptions, "profile", "high", 0);
    e.video = e.addStream(
        "libx264",
        [&layout](AVCodecContext& c) {
            c.width = layout.width;
            c.height = layout.height;
            c.pix_fmt = AV_PIX_FMT_YUV420P;
            c.time_base = kFrameTime;
            c.framerate = AVRational{RecordingFormat::kSlotsPerSecond, 1};
            c.level = kLevel40;
            // These only label the stream, so players read the samples as limited range with the
            // SMPTE 170M (BT.601) matrix. No pixel is converted here.
            c.color_range = AVCOL_RANGE_MPEG;
            c.colorspace = AVCOL_SPC_SMPTE170M;
            c.color_primaries = AVCOL_PRI_SMPTE170M;
            c.color_trc = AVCOL_TRC_SMPTE170M;
        },
        &videoOptions);
    // Marks the stream's frame rate as a constant kSlotsPerSecond.
    e.video.stream->avg_frame_rate = e.video.stream->r_frame_rate = e.video.codec->framerate;

    // Without sound the resampler stays null, so writeSound and finish skip everything to do with
    // sound.
    if (layout.withSound) {
        AVDictionary* soundOptions = nullptr;
        e.sound = e.addStream(
            "aac",
            [&av](AVCodecContext& c) {
                c.sample_fmt = AV_SAMPLE_FMT_FLTP;
                c.sample_rate = kSoundRate;
                av.av_channel_layout_default(&c.ch_layout, 1);
                c.bit_rate = kSoundBitRate;
                c.profile = FF_PROFILE_AAC_LOW;
                c.time_base = kSampleTime;
            },
            &soundOptions);

        // Converts the recorder's unsigned 8-bit mono at RecordingFormat::kSoundRate into float
        // mono at 48 kHz.
        e.resampler = checked(av.swr_alloc());
        AVChannelLayout mono{};
        av.av_channel_layout_default(&mono, 1);
        check(av.av_opt_set_chlayout(e.resampler, "in_chlayout", &mono, 0));
        check(av.av_opt_set_chlayout(e.resampler, "out_chlayout", &mono, 0));
        check(av.av_opt_set_int(e.resampler, "in_sample_rate", RecordingFormat::kSoundRate, 0));
        check(av.av_opt_set_int(e.resampler, "out_sample_rate", kSoundRate, 0));
        check(av.av_opt_set_sample_fmt(e.resampler, "in_sample_fmt", AV_SAMPLE_FMT_U8, 0));
        check(av.av_opt_set_sample_fmt(e.resampler, "out_sample_fmt", AV_SAMPLE_FMT_FLT, 0));
        check(av.swr_init(e.resampler));

        e.samples = checked(av.av_frame_alloc());
        e.samples->format = AV_SAMPLE_FMT_FLTP;
        e.samples->sample_rate = kSoundRate;
        av.av_channel_layout_default(&e.samples->ch_layout, 1);
        // Sized for a full AAC frame. encodeSamples lowers nb_samples only for the short last
        // frame, which still fits this buffer.
        e.samples->nb_samples = e.sound.codec->frame_size;
        check(av.av_frame_get_buffer(e.samples, 0));
    }

    // Set before the header is written, because writing the header writes the metadata.
    for (const auto& [key, value] : layout.tags)
        av.av_dict_set(&e.format->metadata, key.toUtf8().constData(), value.toUtf8().constData(), 0);

    AVDictionary* muxOptions = nullptr;
    // After the trailer, the muxer reads the file back through the name in `url` and rewrites it
    // with the index in front.
    av.av_dict_set(&muxOptions, "movflags", "+faststart", 0);
    const int written = av.avformat_write_header(e.format, &muxOptions);
    av.av_dict_free(&muxOptions);
    check(written);

    e.picture = checked(av.av_frame_alloc());
    e.picture->format = AV_PIX_FMT_YUV420P;
    e.picture->width = layout.width;
    e.picture->height = layout.height;
    // The chosen alignment can make linesize wider than the frame, so callers must follow the
    // strides that nextFrame returns.
    check(av.av_frame_get_buffer(e.picture, 0));
    e.packet = checked(av.av_packet_alloc());
}

ShareWriter::~ShareWriter() = default;

Yuv420Planes ShareWriter::nextFrame()
{
    Encoder& e = *encoder_;
    // The encoder may still hold the last frame as a reference: then this
    // makes a copy of it to write into.
    check(e.av.av_frame_make_writable(e.picture));
    const AVFrame& p = *e.picture;
    return {p.data[0], p.data[1], p.data[2], p.linesize[0], p.linesize[1], p.linesize[2]};
}

void ShareWriter::encodeFrame(bool keyFrame)
{
    Encoder& e = *encoder_;
    // Timestamps run 0, 1, 2…, one slot each, with no gaps.
    e.picture->pts = e.framesWritten++;
    e.picture->pict_type = keyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    e.encode(e.video, e.picture);
}

void ShareWriter::writeSound(const std::uint8_t* samples, std::size_t count)
{
    Encoder& e = *encoder_;
    // With no sound stream, or no new samples, nothing happens.
    if (!e.resampler || count == 0)
        return;
    e.resample(samples, static_cast<int>(count));
    // Only whole AAC frames are encoded here; the remainder waits for the next call or for finish.
    e.encodeSamples(false);
}

// Finishing order: drain the video encoder, flush the resampler, encode the remaining samples
// including a short last frame, drain the sound encoder, write the trailer, then flush the device.
void ShareWriter::finish()
{
    Encoder& e = *encoder_;
    e.encode(e.video, nullptr);
    if (e.resampler) {
        e.resample(nullptr, 0);
        e.encodeSamples(true);
        e.encode(e.sound, nullptr);
    }
    check(e.av.av_write_trailer(e.format));
    // Bytes still buffered in the I/O context count as unwritten if flushing fails.
    if (!e.io->flush())
        fail();
}
