// SPDX-License-Identifier: GPL-3.0-or-later
#include "restore/CabinetExtractor.h"

#include "errors/Exception.h"
#include "restore/CabinetError.h"
#include "restore/CabinetNames.h"
#include "restore/CardTransaction.h"
#include "restore/RestoreFailure.h"
#include "text/TextTable.h"

#include <QDateTime>
#include <QSet>

#include <mspack.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The library reaches files only through this table. A "file name" it is
// handed is one of our own descriptions, passed back to open unchanged: the
// cabinet in memory, or the target of the file being extracted.
struct MemoryCabinet {
    std::span<const std::uint8_t> bytes;
};

struct Target {
    StagedFile* file;
};

struct System : mspack_system {
    const MemoryCabinet* cabinet = nullptr;
    bool targetFailed = false; // a target could not be written
};

struct Handle : mspack_file {
    System* system = nullptr;
    std::span<const std::uint8_t> bytes; // the cabinet, when reading
    std::size_t position = 0;
    StagedFile* target = nullptr;        // when writing
};

System& systemOf(mspack_system* self)
{
    return *static_cast<System*>(self);
}

Handle& handleOf(mspack_file* file)
{
    return *static_cast<Handle*>(file);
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
    handle->target = reinterpret_cast<const Target*>(name)->file;
    return handle.release();
}

// The staged file stays open: it is finished once its size is checked.
void closeFile(mspack_file* file)
{
    delete &handleOf(file);
}

int readFile(mspack_file* file, void* buffer, int bytes)
{
    Handle& handle = handleOf(file);
    if (handle.target || bytes < 0)
        return -1;
    const std::size_t count = std::min(static_cast<std::size_t>(bytes), handle.bytes.size() - handle.position);
    std::memcpy(buffer, handle.bytes.data() + handle.position, count);
    handle.position += count;
    return static_cast<int>(count);
}

int writeFile(mspack_file* file, void* buffer, int bytes)
{
    Handle& handle = handleOf(file);
    if (!handle.target || bytes < 0)
        return -1;
    if (!handle.target->write(static_cast<const char*>(buffer), static_cast<std::size_t>(bytes))) {
        handle.system->targetFailed = true;
        return -1;
    }
    return bytes;
}

int seekFile(mspack_file* file, off_t offset, int mode)
{
    Handle& handle = handleOf(file);
    if (handle.target)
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
    return handle.target ? -1 : static_cast<off_t>(handle.position);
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
std::optional<timespec> storedTime(const mscabd_file& file)
{
    const QDate date(file.date_y, file.date_m, file.date_d);
    const QTime time(file.time_h, file.time_m, file.time_s);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return timespec{static_cast<time_t>(QDateTime(date, time, Qt::LocalTime).toSecsSinceEpoch()), 0};
}

struct DecompressorDeleter {
    void operator()(mscab_decompressor* d) const { mspack_destroy_cab_decompressor(d); }
};

struct CabinetCloser {
    mscab_decompressor* decompressor;
    void operator()(mscabd_cabinet* cabinet) const { decompressor->close(decompressor, cabinet); }
};

struct PlannedFile {
    mscabd_file* entry;
    QString relativePath;
};

[[noreturn]] void refuse(const mscabd_file& file, std::uint16_t reason)
{
    throw restoreFailure(cabinetErrorText(CabinetError::TargetFile),
                         cabinetNameForDisplay(file.filename, (file.attribs & MSCAB_ATTRIB_UTF_NAME) != 0),
                         resourceText(reason));
}

// The whole table, checked before anything is written: every name a path
// inside the card, no file named twice (as FAT compares names, without
// regard to case) nor named as another's folder, every compression known.
std::vector<PlannedFile> checkedTable(const mscabd_cabinet& cabinet)
{
    std::vector<PlannedFile> planned;
    QSet<QString> files, folders;
    for (mscabd_file* file = cabinet.files; file; file = file->next) {
        if (!knownCompression(file->folder))
            fail(CabinetError::BadCompressionType);
        const std::optional<QString> relative =
            cabinetNameToRelativePath(file->filename, (file->attribs & MSCAB_ATTRIB_UTF_NAME) != 0);
        if (!relative)
            refuse(*file, TextId::RestoreNameRefused);
        const QString key = relative->toCaseFolded();
        if (files.contains(key) || folders.contains(key))
            refuse(*file, TextId::RestoreNameRepeated);
        for (qsizetype slash = key.indexOf(QChar('/')); slash >= 0; slash = key.indexOf(QChar('/'), slash + 1)) {
            if (files.contains(key.left(slash)))
                refuse(*file, TextId::RestoreNameRepeated);
            folders.insert(key.left(slash));
        }
        files.insert(key);
        planned.push_back({file, *relative});
    }
    return planned;
}

} // namespace

std::vector<QString> extractCabinet(std::span<const std::uint8_t> cabinet, CardTransaction& card)
{
    const MemoryCabinet source{cabinet};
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

    std::vector<QString> staged;
    for (const PlannedFile& planned : checkedTable(*cab)) {
        StagedFile& file = card.stage(planned.relativePath, cabinetErrorText(CabinetError::TargetFile), true);
        const Target target{&file};
        const int error = d->extract(d, planned.entry, reinterpret_cast<const char*>(&target));
        if (system.targetFailed)
            file.failWrite();
        card.throwIfInterrupted();
        if (error != MSPACK_ERR_OK)
            throw restoreFailure(cabinetErrorText(cabinetErrorOf(error, system)), file.path());
        if (file.size() != static_cast<long long>(planned.entry->length))
            throw restoreFailure(resourceText(TextId::SomeFilesFailedToExtract), file.path());
        file.finish(storedTime(*planned.entry), std::nullopt);
        staged.push_back(file.path());
    }
    return staged;
}
