/*
 * Makes the pieces of a page side by side and keeps their rows until the page asks for them. Each
 * maker thread takes the next piece from startOrder_, has a worker write it into a pipe and passes
 * what arrives to Hold, which queues it in memory or in a file; ReadRows, on the caller's thread,
 * waits for rows and takes them off the queue. The mutex guards the queues, counts and stop state,
 * and changed_ tells of new rows or a stop. Makers do not wait for the reader, so a piece the page
 * needs later cannot block one it needs now.
 */
#include "output/PagePieces.h"

#include "orvimg/orvimg.h"
#include "page/PictureRefusal.h"
#include "platform/UsableCores.h"

#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <numeric>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr qint64 WorkerMemory = 50 * 1024 * 1024;
constexpr int MostPiecesAtOnce = 16;
// Rows are taken from a pipe about this much at a time.
constexpr qint64 ChunkBytes = 256 * 1024;

// Reads into bytes until it is full or the pipe ends; how much came, or -1.
qint64 ReadFull(int descriptor, char* bytes, qint64 size)
{
    qint64 got = 0;
    // A pipe hands over whatever it has, often ending inside a row. Reading on until the buffer is
    // full means that a short result marks the end of the pipe, which TakeRows relies on.
    while (got < size) {
        const ssize_t read = ::read(descriptor, bytes + got, size_t(size - got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return -1;
        if (read == 0)
            break;
        got += read;
    }
    return got;
}

}  // namespace

int PiecesAtOnce()
{
    const int coreCount = platform::UsableCores();
    const qint64 available = platform::AvailableMemory();
    // Half of the available memory is shared out: 1 GiB gives 512 / 50 = 10 workers, fewer on
    // fewer cores. Under 100 MiB this is 0, which the clamp below lifts to 1. Without a figure for
    // memory, only the cores and the upper limit count.
    const int byMemory = available > 0 ? int(std::min<qint64>(available / 2 / WorkerMemory, MostPiecesAtOnce))
                                       : MostPiecesAtOnce;
    return std::clamp(std::min(coreCount, byMemory), 1, MostPiecesAtOnce);
}

PagePieces::PagePieces(std::vector<PiecePlan> plans, const QString& folder, const PieceSettings& settings,
                       int atOnce, qint64 heldBytes)
    : plans_(std::move(plans)),
      folder_(folder),
      settings_(settings),
      profile_(QFile::encodeName(settings.colour.profile)),
      heldBytes_(heldBytes),
      startOrder_(plans_.size()),
      pieces_(plans_.size())
{
    std::iota(startOrder_.begin(), startOrder_.end(), 0);
    // Pieces higher on the page start first, since the page is read from the top; equal tops keep
    // slot order. Tops 500, 0, 500 give the order 1, 0, 2.
    std::stable_sort(startOrder_.begin(), startOrder_.end(),
                     [this](int one, int other) { return plans_[one].area.top() < plans_[other].area.top(); });
    if (plans_.empty())
        return;
    // The pipe must be there before any thread starts, as they all watch it. If it fails, no
    // thread runs and stopped_ makes ReadRows return at once, with the reason in error_.
    if (::pipe2(stopPipe_, O_CLOEXEC) != 0) {
        error_ = QStringLiteral("The pictures of the page could not be started.");
        stopped_ = true;
        return;
    }
    if (settings_.cancelDescriptor >= 0)
        cancelWatch_ = std::thread([this] { WatchForCancel(settings_.cancelDescriptor); });
    for (int maker = 0; maker < std::clamp(atOnce, 1, int(plans_.size())); ++maker)
        makers_.emplace_back([this] { MakePieces(); });
}

PagePieces::~PagePieces()
{
    // The order matters: stop first, so that the joins end soon, and close the pipe last, when no
    // thread can be watching it any more.
    Stop(false);
    for (std::thread& maker : makers_)
        maker.join();
    if (cancelWatch_.joinable())
        cancelWatch_.join();
    for (const int end : stopPipe_)
        if (end >= 0)
            ::close(end);
}

int PagePieces::Done() const
{
    std::lock_guard lock(mutex_);
    return done_;
}

bool PagePieces::Cancelled() const
{
    std::lock_guard lock(mutex_);
    // A picture may fail just before a Cancel arrives; the failure then counts, so that its reason
    // is told.
    return cancelled_ && error_.isEmpty();
}

QString PagePieces::ErrorString() const
{
    std::lock_guard lock(mutex_);
    return error_;
}

// Ends every worker at once: each watches the stop pipe, which stays
// readable from here on.
void PagePieces::Stop(bool cancelled)
{
    std::lock_guard lock(mutex_);
    // The first stop decides whether the page was cancelled; a later Stop(false), from a maker or
    // the destructor, leaves that as it is.
    if (!stopped_) {
        stopped_ = true;
        cancelled_ = cancelled;
        if (stopPipe_[1] >= 0)
            while (::write(stopPipe_[1], "x", 1) < 0 && errno == EINTR) {
            }
    }
    changed_.notify_all();
}

// The caller's Cancel stops the page; the stop pipe ends the watch.
void PagePieces::WatchForCancel(int descriptor)
{
    pollfd ready[2] {{descriptor, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    while (::poll(ready, 2, -1) < 0 && errno == EINTR) {
    }
    // Any event counts, a hang-up too, so closing the other end of a cancel pipe also cancels the
    // page.
    if (ready[0].revents != 0)
        Stop(true);
}

void PagePieces::MakePieces()
{
    for (;;) {
        int index = -1;
        {
            std::lock_guard lock(mutex_);
            if (stopped_ || nextStart_ >= int(startOrder_.size()))
                return;
            index = startOrder_[nextStart_++];
        }
        const int outcome = MakePiece(index);
        if (outcome == 1) {
            std::lock_guard lock(mutex_);
            ++done_;
            changed_.notify_all();
            continue;
        }
        // The first picture that fails fails the page, with its reason;
        // the others are ended with it.
        {
            std::lock_guard lock(mutex_);
            // Once the page is stopped, other pieces fail as a result of it; their outcomes must
            // not replace the first reason.
            if (!stopped_ && outcome != ORVIMG_CANCELLED)
                error_ = QStringLiteral("The picture \"%1\" could not be made for the page: %2.")
                             .arg(plans_[index].name, LibraryResultReason(outcome, LibraryWork::Printing));
        }
        Stop(false);
        return;
    }
}

// One worker makes the piece into a pipe, from which this thread takes the
// rows as they come.
int PagePieces::MakePiece(int index)
{
    const PiecePlan& plan = plans_[index];
    int rows[2];
    // With O_CLOEXEC a program started meanwhile does not keep the write end open, which would
    // hold back the end that TakeRows waits for.
    if (::pipe2(rows, O_CLOEXEC) != 0)
        return ORVIMG_NOT_WRITTEN;
    const int intent = settings_.colour.intent == platform::RenderingIntent::RelativeColorimetric
                           ? ORVIMG_INTENT_RELATIVE
                           : ORVIMG_INTENT_PERCEPTUAL;
    int outcome = ORVIMG_NOT_WRITTEN;
    // The render needs its own thread because a pipe holds little: were the rows not taken while
    // they are written, the writer would block for good. Closing rows[1] afterwards is what lets
    // TakeRows see the end.
    std::thread render([&] {
        _WatchForCancel(stopPipe_[0]);
        outcome = _RenderPictureRowsForPrinter(
            QFile::encodeName(plan.source).constData(), plan.turns, plan.size.width(), plan.size.height(),
            plan.crop.left(), plan.crop.top(), plan.crop.width(), plan.crop.height(), settings_.sharpening,
            settings_.dpi, profile_.constData(), intent, settings_.colour.blackPointCompensation ? 1 : 0, rows[1]);
        _WatchForCancel(-1);
        ::close(rows[1]);
    });
    const int taken = TakeRows(index, rows[0]);
    // A reader that stopped early closes its end, so that a worker still
    // writing ends rather than waits.
    ::close(rows[0]);
    render.join();
    // A failure the worker reports goes before what TakeRows found; outcome may be read here
    // because the join has ended its writer.
    return outcome == 1 ? taken : outcome;
}

// Takes the piece's rows from the pipe until it ends: 1 when they are all
// there and no more, else why not.
int PagePieces::TakeRows(int index, int descriptor)
{
    const PiecePlan& plan = plans_[index];
    const qint64 rowBytes = qint64(plan.area.width()) * 3;
    // For a width of 2000 a row is 6000 bytes, so a chunk is 43 rows; a row longer than ChunkBytes
    // still goes one at a time.
    const int chunkRows = int(std::clamp<qint64>(ChunkBytes / rowBytes, 1, plan.area.height()));
    int arrived = 0;
    for (;;) {
        QByteArray bytes(qsizetype(chunkRows * rowBytes), Qt::Uninitialized);
        const qint64 got = ReadFull(descriptor, bytes.data(), bytes.size());
        // The end must come exactly after the last row, so one more read follows it: an earlier
        // end is a failure, and so are rows beyond the height.
        if (got <= 0)
            return got == 0 && arrived == plan.area.height() ? 1 : ORVIMG_READER_FAILED;
        const int rows = int(got / rowBytes);
        if (got % rowBytes != 0 || arrived + rows > plan.area.height())
            return ORVIMG_READER_FAILED;
        bytes.truncate(qsizetype(got));
        if (!Hold(index, std::move(bytes), rows))
            return ORVIMG_NOT_WRITTEN;
        arrived += rows;
    }
}

// Keeps rows that came for the page: in memory while little is held, else
// in the piece's file (written here, outside the lock, since only this
// thread writes it).
bool PagePieces::Hold(int index, QByteArray bytes, int rows)
{
    Piece& piece = pieces_[index];
    std::unique_lock lock(mutex_);
    // The limit is shared by all pieces. A chunk that would pass it goes whole to the file, and a
    // later one may fit in memory again; the queue keeps them in order either way.
    if (heldInMemory_ + bytes.size() <= heldBytes_) {
        heldInMemory_ += bytes.size();
        piece.held.push_back({rows, std::move(bytes), -1});
    } else {
        if (!piece.file) {
            piece.file = std::make_unique<QTemporaryFile>(folder_ + QStringLiteral("/rows-XXXXXX"));
            if (!piece.file->open())
                return false;
        }
        const int handle = piece.file->handle();
        const qint64 offset = piece.fileSize;
        // The disk is written without the lock, so that the page and the other makers go on
        // meanwhile.
        lock.unlock();
        qint64 written = 0;
        while (written < bytes.size()) {
            const ssize_t wrote = ::pwrite(handle, bytes.constData() + written, size_t(bytes.size() - written),
                                           off_t(offset + written));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                return false;
            written += wrote;
        }
        lock.lock();
        piece.fileSize += bytes.size();
        // Queued only once its bytes are in the file, so ReadRows cannot meet rows that are not
        // there yet.
        piece.held.push_back({rows, QByteArray(), offset});
    }
    piece.arrived += rows;
    changed_.notify_all();
    return true;
}

bool PagePieces::ReadRows(int index, int first, int count, QByteArray& rows)
{
    if (index < 0 || index >= int(pieces_.size()) || count <= 0)
        return false;
    Piece& piece = pieces_[index];
    const qint64 rowBytes = qint64(plans_[index].area.width()) * 3;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || piece.arrived >= first + count; });
    // Rows are given once and in order: first must be where the last call ended, since what was
    // taken is gone from the queue.
    if (piece.arrived < first + count || first != piece.taken || !error_.isEmpty() || cancelled_)
        return false;
    rows.resize(qsizetype(count * rowBytes));
    for (int done = 0; done < count;) {
        HeldRows& held = piece.held.front();
        // A request may span chunks: 50 rows from chunks of 43 take the first whole and 7 of the
        // next, and skipped = 7 is where the next call goes on.
        const int take = std::min(count - done, held.rows - piece.skipped);
        char* to = rows.data() + done * rowBytes;
        const qint64 bytes = take * rowBytes;
        if (held.fileOffset < 0) {
            std::copy_n(held.bytes.constData() + piece.skipped * rowBytes, bytes, to);
        } else if (::pread(piece.file->handle(), to, size_t(bytes), off_t(held.fileOffset + piece.skipped * rowBytes)) !=
                   bytes) {
            return false;
        }
        done += take;
        piece.skipped += take;
        if (piece.skipped == held.rows) {
            // Frees room for Hold to keep rows in memory again; a chunk in the file has empty
            // bytes and takes nothing off.
            heldInMemory_ -= held.bytes.size();
            piece.held.pop_front();
            piece.skipped = 0;
        }
    }
    piece.taken += count;
    return true;
}
