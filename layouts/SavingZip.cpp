/*
 * Gives libzip a custom source whose reading half describes an empty archive and whose writing
 * half goes to a replacing file. CreateSavingZip ties one heap-allocated SavingFile to that
 * source, and libzip then drives the work through SavingCallback. A save begins, writes and seeks,
 * then commits or rolls back, and the device exists only between those ends. Failures are kept in
 * the SavingFile's error, which libzip fetches with ZIP_SOURCE_ERROR.
 */
#include "layouts/SavingZip.h"

#include "platform/ReplacingDevice.h"

#include <cerrno>
#include <optional>

namespace {

struct SavingFile {
    explicit SavingFile(const QString& path)
        : path(path)
    {
        zip_error_init(&error);
    }
    ~SavingFile() { zip_error_fini(&error); }

    QString path;
    // Made when libzip begins to write, gone once it commits or rolls back.
    std::optional<platform::ReplacingDevice> file;
    zip_error_t error;
};

zip_int64_t Failed(SavingFile& saving, int code)
{
    zip_error_set(&saving.error, code, errno);
    return -1;
}

// libzip reads the old archive through the same source before it writes;
// the archive starts empty, so there is never anything to read.
zip_int64_t ReadEmpty(SavingFile& saving, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    if (command == ZIP_SOURCE_STAT) {
        auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &saving.error);
        if (stat == nullptr)
            return -1;
        zip_stat_init(stat);
        stat->size = 0;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    // Zero fits each remaining command: success for open, close and seek, end of data for read,
    // offset 0 for tell.
    return 0;
}

zip_int64_t Write(SavingFile& saving, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    if (command == ZIP_SOURCE_BEGIN_WRITE) {
        saving.file.emplace(saving.path);
        return saving.file->IsOpen() ? 0 : Failed(saving, ZIP_ER_OPEN);
    }
    // A write command before begin, or after a commit or rollback, ends here instead of reaching
    // into an empty optional.
    if (!saving.file)
        return Failed(saving, ZIP_ER_INTERNAL);
    QFile& file = saving.file->Device();
    switch (command) {
    case ZIP_SOURCE_WRITE:
        // A short write counts as a failure: 4000 bytes taken of 4096 gives -1, not 4000.
        return file.write(static_cast<const char*>(data), qint64(length)) == qint64(length)
                   ? zip_int64_t(length)
                   : Failed(saving, ZIP_ER_WRITE);
    case ZIP_SOURCE_SEEK_WRITE: {
        // data carries an offset and its origin, resolved here against the current position and
        // size. The helper records its own error, hence the plain -1 below.
        const zip_int64_t offset = zip_source_seek_compute_offset(
            zip_uint64_t(file.pos()), zip_uint64_t(file.size()), data, length, &saving.error);
        if (offset < 0)
            return -1;
        return file.seek(offset) ? 0 : Failed(saving, ZIP_ER_SEEK);
    }
    case ZIP_SOURCE_TELL_WRITE:
        return file.pos();
    case ZIP_SOURCE_COMMIT_WRITE: {
        const bool committed = saving.file->Commit();
        // Dropped whether or not the commit worked, so another save has to begin anew.
        saving.file.reset();
        return committed ? 0 : Failed(saving, ZIP_ER_WRITE);
    }
    case ZIP_SOURCE_ROLLBACK_WRITE:
        saving.file.reset();
        return 0;
    default:
        return 0;
    }
}

zip_int64_t SavingCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* saving = static_cast<SavingFile*>(userdata);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&saving->error, data, length);
    case ZIP_SOURCE_FREE:
        delete saving;
        return 0;
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_STAT:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_TELL:
        return ReadEmpty(*saving, data, length, command);
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_WRITE:
    case ZIP_SOURCE_SEEK_WRITE:
    case ZIP_SOURCE_TELL_WRITE:
    case ZIP_SOURCE_COMMIT_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
        return Write(*saving, data, length, command);
    case ZIP_SOURCE_REMOVE:
        // Only asked for an archive without members, which is never saved.
        return 0;
    default:
        zip_error_set(&saving->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

} // namespace

zip_t* CreateSavingZip(const QString& path, zip_error_t* error)
{
    auto* saving = new SavingFile(path);
    zip_source_t* source = zip_source_function_create(SavingCallback, saving, error);
    // No source exists to send ZIP_SOURCE_FREE, so saving is still owned here.
    if (source == nullptr) {
        delete saving;
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, error);
    // A failed open leaves the source with the caller. Freeing it makes the callback delete
    // saving, so a delete here as well would free it twice; after success the archive owns both.
    if (archive == nullptr)
        zip_source_free(source);
    return archive;
}
