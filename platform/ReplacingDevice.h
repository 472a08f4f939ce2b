// The program's writers write through Qt's device interface; underneath,
// every file they write goes the one way files are replaced here: beside
// its destination under a hidden name, moved over it only when complete,
// removed when not. While it is written, a note in the state folder names
// it, so that a start after a killed run removes it.
#pragma once

#include "orvimg/replacing_file.h"
#include "platform/PendingReplacements.h"

#include <QFile>
#include <QString>
#include <optional>

namespace platform {

class ReplacingDevice {
public:
    using Sync = orvimg::ReplacingFile::Sync;

    // notes: where the pending replacement is noted (the state folder's).
    explicit ReplacingDevice(const QString& destination, const QString& notes = DefaultPendingReplacementsFolder());
    ~ReplacingDevice();
    ReplacingDevice(const ReplacingDevice&) = delete;
    ReplacingDevice& operator=(const ReplacingDevice&) = delete;

    [[nodiscard]] bool IsOpen() const { return device_.isOpen(); }
    // The new file, open for reading and writing.
    [[nodiscard]] QFile& Device() { return device_; }
    // The new file's name, for a writer that opens the file itself.
    [[nodiscard]] QString TemporaryPath() const;
    // Writes what is buffered, then puts the new file in place of the
    // destination.
    [[nodiscard]] bool Commit(Sync sync = Sync::ToDisk);
    // Removes the new file now; the destination stays as it was.
    void Abandon();
    [[nodiscard]] QString ErrorString() const;

private:
    std::optional<orvimg::ReplacingFile> file_;
    QFile device_;
    QString error_;
    QString note_;
};

}  // namespace platform
