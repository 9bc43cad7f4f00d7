// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

// Every FFmpeg call clips are written with, and the library it lives in.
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
    X(avutil, av_malloc)                                                                                               \
    X(avutil, av_free)                                                                                                 \
    X(avutil, av_freep)                                                                                                \
    X(avutil, av_dict_set)                                                                                             \
    X(avutil, av_dict_free)                                                                                            \
    X(avutil, av_channel_layout_default)

// Those calls, looked up in the libraries when the first clip is written
// rather than linked: the libraries pull in well over a hundred others, which
// every start of the viewer and of kvr-tool would otherwise load.
struct FfmpegLibrary {
#define KVR_FFMPEG_POINTER(library, name) decltype(&::name) name;
    KVR_FFMPEG_CALLS(KVR_FFMPEG_POINTER)
#undef KVR_FFMPEG_POINTER
};

// The libraries of the major versions this program was built against, loaded
// once; null when they or one of the calls cannot be found.
const FfmpegLibrary* ffmpegLibrary();
