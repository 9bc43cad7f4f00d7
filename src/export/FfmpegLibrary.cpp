// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/FfmpegLibrary.h"

#include <dlfcn.h>
#include <optional>

namespace {

// The sonames of the major versions the headers describe, e.g. "libavformat.so.59".
#define KVR_SONAME(name, major) "lib" name ".so." AV_STRINGIFY(major)
constexpr const char* kAvformat = KVR_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR);
constexpr const char* kAvcodec = KVR_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvutil = KVR_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kSwresample = KVR_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR);
#undef KVR_SONAME

// A library opened for the rest of the run: a written clip may be followed
// by another.
class SharedLibrary {
public:
    explicit SharedLibrary(const char* soname) : handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}

    template <typename Function>
    bool find(Function& function, const char* name) const
    {
        void* symbol = handle_ ? ::dlsym(handle_, name) : nullptr;
        function = reinterpret_cast<Function>(symbol);
        return symbol != nullptr;
    }

private:
    void* handle_;
};

std::optional<FfmpegLibrary> load()
{
    const SharedLibrary avformat(kAvformat), avcodec(kAvcodec), avutil(kAvutil), swresample(kSwresample);
    FfmpegLibrary f{};
    bool found = true;
#define KVR_FFMPEG_FIND(library, name) found = library.find(f.name, #name) && found;
    KVR_FFMPEG_CALLS(KVR_FFMPEG_FIND)
#undef KVR_FFMPEG_FIND
    if (!found)
        return std::nullopt;
    return f;
}

} // namespace

const FfmpegLibrary* ffmpegLibrary()
{
    static const std::optional<FfmpegLibrary> library = load();
    return library ? &*library : nullptr;
}
