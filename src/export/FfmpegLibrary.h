// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

// Every FFmpeg call clips and shared copies are written with, and the
// library it lives in.
#define KVR_FFMPEG_CALLS(X)                                                                                            \
    X(avformat, avformat_alloc_output_context2)                                                                        \
    X(avformat, avformat_new_stream)                                                                                   \
    X(avformat, avformat_write_header)                                                                                 \
    X(avformat, av_interleaved_write_frame)                                                                            \
    X(avformat, av_write_trailer)                                                                                      \
    X(avformat, avformat_free_context)                                                                                 \
    X(avformat, avio_alloc_context)                                                                                    \
    X(avformat, avio_context_free)                                                                                     \
    X(avformat, avio_flush)                                                                                            \
    X(avcodec, av_packet_alloc)                                                                                        \
    X(avcodec, av_packet_free)                                                                                         \
    X(avcodec, av_new_packet)                                                                                          \
    X(avcodec, av_packet_rescale_ts)                                                                                   \
    X(avcodec, avcodec_find_encoder_by_name)                                                                           \
    X(avcodec, avcodec_alloc_context3)                                                                                 \
    X(avcodec, avcodec_open2)                                                                                          \
    X(avcodec, avcodec_free_context)                                                                                   \
    X(avcodec, avcodec_parameters_from_context)                                                                        \
    X(avcodec, avcodec_send_frame)                                                                                     \
    X(avcodec, avcodec_receive_packet)                                                                                 \
    X(avutil, av_malloc)                                                                                               \
    X(avutil, av_free)                                                                                                 \
    X(avutil, av_freep)                                                                                                \
    X(avutil, av_dict_set)                                                                                             \
    X(avutil, av_dict_free)                                                                                            \
    X(avutil, av_channel_layout_default)                                                                               \
    X(avutil, av_log_set_level)                                                                                        \
    X(avutil, av_frame_alloc)                                                                                          \
    X(avutil, av_frame_free)                                                                                           \
    X(avutil, av_frame_get_buffer)                                                                                     \
    X(avutil, av_frame_make_writable)                                                                                  \
    X(avutil, av_opt_set_int)                                                                                          \
    X(avutil, av_opt_set_chlayout)                                                                                     \
    X(avutil, av_opt_set_sample_fmt)                                                                                   \
    X(swresample, swr_alloc)                                                                                           \
    X(swresample, swr_init)                                                                                            \
    X(swresample, swr_convert)                                                                                         \
    X(swresample, swr_get_out_samples)                                                                                 \
    X(swresample, swr_free)

// Those calls, looked up in the libraries when the first clip or copy is written
// rather than linked: the libraries pull in well over a hundred others, which
// every start of the viewer and of kvr-tool would otherwise load.
struct FfmpegLibrary {
// Each X(library, name) entry becomes a field with the FFmpeg function's own name, typed
// decltype(&::name). For example, X(avutil, av_malloc) gives `decltype(&::av_malloc) av_malloc;`,
// a pointer with exactly the signature the included headers declare. Calls through it, such as
// av_.av_malloc(size), are therefore type-checked like direct calls, although nothing is linked.
// decltype does not evaluate its operand, so the declaration alone is enough. The library argument
// is unused here. load() uses it to pick the handle to look the name up in.
#define KVR_FFMPEG_POINTER(library, name) decltype(&::name) name;
    // This expands to one pointer for each entry of KVR_FFMPEG_CALLS. A new call needs only a new
    // X line, and both this struct and load() pick it up. The library argument must be one of the
    // four handle names in load() (avformat, avcodec, avutil, swresample), because the lookup
    // macro uses it as a variable. Any other name does not compile. If any listed symbol is not
    // found, load() refuses the whole set, and ffmpegLibrary() returns null rather than a struct
    // with a null pointer in it.
    KVR_FFMPEG_CALLS(KVR_FFMPEG_POINTER)
#undef KVR_FFMPEG_POINTER
};

// The libraries of the major versions this program was built against, loaded
// once; null when they or one of the calls cannot be found.
const FfmpegLibrary* ffmpegLibrary();
