// SPDX-License-Identifier: GPL-3.0-or-later
#include "restore/CabinetExtractor.h"

#include "device/CardFile.h"
#include "device/CardFileAttributes.h"
#include "errors/Exception.h"
#include "restore/CabinetError.h"
#include "restore/CabinetNames.h"
#include "device/PosixFile.h"
#include "text/TextTable.h"

#include <QDateTime>
#include <QFile>

#include <mspack.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// The files one extraction has created; unless kept, they are removed
// again when it ends.
class ExtractionRun {
public:
    ExtractionRun() = default;
    ExtractionRun(const ExtractionRun&) = delete;
    ExtractionRun& operator=(const ExtractionRun&) = delete;
    ~ExtractionRun()
    {
        if (kept_)
            return;
        for (const QString& path : created_)
            removeCardFile(path);
    }

    void created(const QString& path) { created_.push_back(path); }
    void keep() { kept_ = true; }

private:
    std::vector<QString> created_;
    bool kept_ = false;
};

// The library reaches files only through this table. A "file name" it is
// handed is one of our own descriptions, passed back to open unchanged: the
// cabinet in memory, or the target of the file being extracted.
struct MemoryCabinet {
    std::span<const std::uint8_t> bytes;
};

struct Target {
    QString path;
};

struct System : mspack_system {
    const MemoryCabinet* cabinet = nullptr;
    ExtractionRun* run = nullptr;
    bool targetFailed = false; // a target could not be made, written or closed
};

struct Handle : mspack_file {
    System* system = nullptr;
    std::span<const std::uint8_t> bytes; // the cabinet, when reading
    std::size_t position = 0;
    int fd = -1;                         // the target, when writing
};

System& systemOf(mspack_system* self)
{
    return *static_cast<System*>(self);
}

Handle& handleOf(mspack_file* file)
{
    return *static_cast<Handle*>(file);
}

// Replaces whatever is at the target with a new, empty file of our own.
int createTarget(System& system, const QString& path)
{
    const QByteArray native = nativePath(path);
    struct stat existing {};
    if (::lstat(native.constData(), &existing) == 0) {
        cardFileAttributes().clear(path);
        if (::unlink(native.constData()) != 0)
            return -1;
    }
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0)
        system.run->created(path);
    return fd;
}

mspack_file* openFile(mspack_system* self, const char* name, int mode)
{
    System& system = systemOf(self);
    auto handle = std::make_unique<Handle>();
    handle->system = &system;
    if (reinterpret_cast<const MemoryCabinet*>(name) == system.cabinet) {
        if (mode != MSPACK_SYS_OPEN_READ)
            return nullptr;
        handle->bytes = system.cabinet->bytes;
        return handle.release();
    }
    if (mode != MSPACK_SYS_OPEN_WRITE)
        return nullptr;
    handle->fd = createTarget(system, reinterpret_cast<const Target*>(name)->path);
    if (handle->fd < 0) {
        system.targetFailed = true;
        return nullptr;
    }
    return handle.release();
}

void closeFile(mspack_file* file)
{
    std::unique_ptr<Handle> handle(&handleOf(file));
    if (handle->fd < 0)
        return;
    // Onto the card now, so that a write the system kept back cannot fail
    // unseen after the restore has reported success.
    const bool synced = ::fsync(handle->fd) == 0;
    if (::close(handle->fd) != 0 || !synced)
        handle->system->targetFailed = true;
}

int readFile(mspack_file* file, void* buffer, int bytes)
{
    Handle& handle = handleOf(file);
    if (handle.fd >= 0 || bytes < 0)
        return -1;
    const std::size_t count = std::min(static_cast<std::size_t>(bytes), handle.bytes.size() - handle.position);
    std::memcpy(buffer, handle.bytes.data() + handle.position, count);
    handle.position += count;
    return static_cast<int>(count);
}

int writeFile(mspack_file* file, void* buffer, int bytes)
{
    Handle& handle = handleOf(file);
    if (handle.fd < 0 || bytes < 0)
        return -1;
    if (!writeAll(handle.fd, static_cast<const char*>(buffer), static_cast<std::size_t>(bytes))) {
        handle.system->targetFailed = true;
        return -1;
    }
    return bytes;
}

int seekFile(mspack_file* file, off_t offset, int mode)
{
    Handle& handle = handleOf(file);
    if (handle.fd >= 0)
        return -1;
    const off_t size = static_cast<off_t>(handle.bytes.size());
    off_t base = 0;
    switch (mode) {
    case MSPACK_SYS_SEEK_START: base = 0; break;
    case MSPACK_SYS_SEEK_CUR: base = static_cast<off_t>(handle.position); break;
    case MSPACK_SYS_SEEK_END: base = size; break;
    default: return -1;
    }
    if (offset < -base || offset > size - base)
        return -1;
    handle.position = static_cast<std::size_t>(base + offset);
    return 0;
}

off_t tellFile(mspack_file* file)
{
    Handle& handle = handleOf(file);
    return handle.fd >= 0 ? -1 : static_cast<off_t>(handle.position);
}

void ignoreMessage(mspack_file*, const char*, ...) {}

void* allocate(mspack_system*, std::size_t bytes)
{
    return std::malloc(bytes);
}

void release(void* block)
{
    std::free(block);
}

void copyBytes(void* source, void* destination, std::size_t bytes)
{
    std::memcpy(destination, source, bytes);
}

// The library's reasons, told as the restore's messages tell them. Reading
// or seeking past the end of a cabinet in memory means it is cut short, so
// those count as a corrupt cabinet like a damaged structure; a bad checksum
// or a failed decompression is a failure to decompress; a target the system
// refused is a target-file error whatever the library made of it; asking to
// compress or passing wrong arguments is no cabinet error at all.
int cabinetErrorOf(int mspackError, const System& system)
{
    if (system.targetFailed)
        return CabinetError::TargetFile;
    switch (mspackError) {
    case MSPACK_ERR_ARGS: return CabinetError::None;
    case MSPACK_ERR_OPEN: return CabinetError::CabinetNotFound;
    case MSPACK_ERR_READ: return CabinetError::CorruptCabinet;
    case MSPACK_ERR_WRITE: return CabinetError::TargetFile;
    case MSPACK_ERR_SEEK: return CabinetError::CorruptCabinet;
    case MSPACK_ERR_NOMEMORY: return CabinetError::AllocationFailed;
    case MSPACK_ERR_SIGNATURE: return CabinetError::NotACabinet;
    case MSPACK_ERR_DATAFORMAT: return CabinetError::CorruptCabinet;
    case MSPACK_ERR_CHECKSUM: return CabinetError::DecompressionFailed;
    case MSPACK_ERR_CRUNCH: return CabinetError::None;
    case MSPACK_ERR_DECRUNCH: return CabinetError::DecompressionFailed;
    default: return -1; // undefined
    }
}

[[noreturn]] void fail(int cabinetError)
{
    throw IOException(cabinetErrorText(cabinetError));
}

bool knownCompression(const mscabd_folder* folder)
{
    switch (MSCABD_COMP_METHOD(folder->comp_type)) {
    case MSCAB_COMP_NONE:
    case MSCAB_COMP_MSZIP:
    case MSCAB_COMP_QUANTUM:
    case MSCAB_COMP_LZX: return true;
    default: return false;
    }
}

// The stored date and time, read as local time; nothing when not a valid one.
std::optional<std::int64_t> storedTime(const mscabd_file& file)
{
    const QDate date(file.date_y, file.date_m, file.date_d);
    const QTime time(file.time_h, file.time_m, file.time_s);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::LocalTime).toSecsSinceEpoch();
}

// The modification time set, the access time left as it is.
void setModificationTime(const QString& path, std::int64_t seconds)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    ::utimensat(AT_FDCWD, nativePath(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

bool hasSize(const QString& path, unsigned int expected)
{
    struct stat written {};
    return ::lstat(nativePath(path).constData(), &written) == 0 && S_ISREG(written.st_mode) &&
           written.st_size == static_cast<off_t>(expected);
}

struct DecompressorDeleter {
    void operator()(mscab_decompressor* d) const { mspack_destroy_cab_decompressor(d); }
};

struct CabinetCloser {
    mscab_decompressor* decompressor;
    void operator()(mscabd_cabinet* cabinet) const { decompressor->close(decompressor, cabinet); }
};

struct Extracted {
    QString path;
    const mscabd_file* entry;
};

} // namespace

std::vector<QString> extractCabinet(std::span<const std::uint8_t> cabinet, const QString& folder)
{
    const MemoryCabinet source{cabinet};
    ExtractionRun run;
    System system;
    system.open = openFile;
    system.close = closeFile;
    system.read = readFile;
    system.write = writeFile;
    system.seek = seekFile;
    system.tell = tellFile;
    system.message = ignoreMessage;
    system.alloc = allocate;
    system.free = release;
    system.copy = copyBytes;
    system.null_ptr = nullptr;
    system.cabinet = &source;
    system.run = &run;

    int selfTest = MSPACK_ERR_OK;
    MSPACK_SYS_SELFTEST(selfTest);
    if (selfTest != MSPACK_ERR_OK)
        throw IOException(resourceText(TextId::ExtractionFailed));
    std::unique_ptr<mscab_decompressor, DecompressorDeleter> decompressor(mspack_create_cab_decompressor(&system));
    if (!decompressor)
        throw IOException(resourceText(TextId::ExtractionFailed));
    mscab_decompressor* d = decompressor.get();

    std::unique_ptr<mscabd_cabinet, CabinetCloser> cab(d->open(d, reinterpret_cast<const char*>(&source)),
                                                       CabinetCloser{d});
    if (!cab)
        fail(cabinetErrorOf(d->last_error(d), system));

    std::vector<Extracted> extracted;
    for (mscabd_file* file = cab->files; file; file = file->next) {
        if (!knownCompression(file->folder))
            fail(CabinetError::BadCompressionType);
        const std::optional<QString> relative =
            cabinetNameToRelativePath(file->filename, (file->attribs & MSCAB_ATTRIB_UTF_NAME) != 0);
        if (!relative)
            fail(CabinetError::TargetFile);
        const Target target{folder + QChar('/') + *relative};
        const int error = d->extract(d, file, reinterpret_cast<const char*>(&target));
        if (error != MSPACK_ERR_OK || system.targetFailed)
            fail(cabinetErrorOf(error, system));
        extracted.push_back({target.path, file});
    }

    for (const Extracted& file : extracted)
        if (!hasSize(file.path, file.entry->length))
            throw IOException(resourceText(TextId::SomeFilesFailedToExtract));
    std::vector<QString> written;
    for (const Extracted& file : extracted) {
        if (const std::optional<std::int64_t> time = storedTime(*file.entry))
            setModificationTime(file.path, *time);
        cardFileAttributes().protect(file.path);
        written.push_back(file.path);
    }
    run.keep();
    return written;
}
