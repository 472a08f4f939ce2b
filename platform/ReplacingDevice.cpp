/*
 * Lets Qt's writers fill a temporary file that takes the destination's place only on Commit. The
 * constructor opens the file, lends its descriptor to device_ and notes the temporary path; if
 * that fails, file_ is empty and error_ says why. Commit and Abandon both close the device before
 * letting go of file_, which owns the descriptor, and drop the note last.
 */
#include "platform/ReplacingDevice.h"

#include <cstring>

namespace platform {

namespace {

QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

ReplacingDevice::ReplacingDevice(const QString& destination, const QString& notes)
{
    file_.emplace(QFile::encodeName(destination).toStdString());
    if (!file_->isOpen()) {
        error_ = SystemError(file_->error());
        file_.reset();
        return;
    }
    // The descriptor stays the replacing file's to close.
    if (!device_.open(file_->descriptor(), QIODevice::ReadWrite, QFileDevice::DontCloseHandle)) {
        error_ = device_.errorString();
        file_.reset();
        return;
    }
    note_ = NotePendingReplacement(TemporaryPath(), notes);
}

// After Commit file_ is already empty, so nothing is left here to undo.
ReplacingDevice::~ReplacingDevice() { Abandon(); }

QString ReplacingDevice::TemporaryPath() const
{
    return file_ ? QFile::decodeName(QByteArray::fromStdString(file_->temporaryPath())) : QString();
}

bool ReplacingDevice::Commit(Sync sync)
{
    if (!file_)
        return false;
    // QFile buffers writes, so the last bytes must reach the descriptor before the file is moved;
    // if they cannot, the replacement is dropped.
    const bool flushed = device_.flush();
    if (!flushed)
        error_ = device_.errorString();
    device_.close();
    if (!flushed) {
        file_.reset();
        ForgetPendingReplacement(note_);
        note_.clear();
        return false;
    }
    const bool committed = file_->commit(sync);
    // The error has to be read before the reset below destroys the object that holds it.
    if (!committed)
        error_ = SystemError(file_->error());
    file_.reset();
    ForgetPendingReplacement(note_);
    note_.clear();
    return committed;
}

void ReplacingDevice::Abandon()
{
    device_.close();
    file_.reset();
    ForgetPendingReplacement(note_);
    note_.clear();
}

QString ReplacingDevice::ErrorString() const
{
    if (!error_.isEmpty())
        return error_;
    if (device_.error() != QFileDevice::NoError)
        return device_.errorString();
    // A write that stopped short without a system error: a file size limit,
    // or a disk that filled up on the way.
    return QStringLiteral("The file could not be written completely.");
}

}  // namespace platform
