// The pictures of a page made at the pixels they take on the output by
// picture workers side by side, their rows handed to the page as they come
// down each worker's pipe, so that the page is laid while they are made.
#pragma once

#include "output/PagePictures.h"
#include "platform/ColourProfiles.h"

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QTemporaryFile;

struct PieceSettings {
    int sharpening = 0;  // one of the graphics library's sharpening levels
    int dpi = 300;       // the output's pixels per inch, for the sharpening and the cut marks
    platform::PrinterColour colour;  // no profile: the pieces are sRGB
    int cancelDescriptor = -1;  // readable once the work is cancelled
};

// How many pieces are made at once: one for each core this process may run
// on, no more than half the memory that is free holds workers of about
// 50 MB each, and never more than 16.
[[nodiscard]] int PiecesAtOnce();

// Rows that came before the page needed them are held in memory up to this
// much; past it they wait in files of the work folder.
inline constexpr qint64 DefaultHeldBytes = 64 * 1024 * 1024;

class PagePieces {
public:
    // Starts making the pieces of plans, atOnce at a time, in the order the
    // page needs them: the one whose top row is highest first.
    PagePieces(std::vector<PiecePlan> plans, const QString& folder, const PieceSettings& settings,
               int atOnce = PiecesAtOnce(), qint64 heldBytes = DefaultHeldBytes);
    // Ends every worker still running; nothing they made stays behind.
    ~PagePieces();
    PagePieces(const PagePieces&) = delete;
    PagePieces& operator=(const PagePieces&) = delete;

    // Rows first .. first + count - 1 of piece index, counted from its top,
    // each its width of blue-green-red pixels one after another, into rows;
    // waits until they have come. A piece is read from its top down, each
    // row once. False once the page has failed or was cancelled.
    [[nodiscard]] bool ReadRows(int index, int first, int count, QByteArray& rows);

    [[nodiscard]] int Total() const { return int(plans_.size()); }
    [[nodiscard]] int Done() const;
    [[nodiscard]] bool Cancelled() const;
    // Which picture could not be made, and why; empty while none failed.
    [[nodiscard]] QString ErrorString() const;

private:
    // Rows of a piece, in memory or at an offset of its file.
    struct HeldRows {
        int rows = 0;
        QByteArray bytes;
        qint64 fileOffset = -1;
    };
    struct Piece {
        std::deque<HeldRows> held;
        int arrived = 0;  // rows that came down the pipe
        int taken = 0;    // rows the page has read
        int skipped = 0;  // rows of held.front() already read
        std::unique_ptr<QTemporaryFile> file;
        qint64 fileSize = 0;
    };

    void MakePieces();
    int MakePiece(int index);
    int TakeRows(int index, int descriptor);
    bool Hold(int index, QByteArray bytes, int rows);
    void WatchForCancel(int descriptor);
    void Stop(bool cancelled);

    std::vector<PiecePlan> plans_;
    QString folder_;
    PieceSettings settings_;
    QByteArray profile_;
    qint64 heldBytes_;
    std::vector<int> startOrder_;
    std::vector<Piece> pieces_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int nextStart_ = 0;
    int done_ = 0;
    qint64 heldInMemory_ = 0;
    bool stopped_ = false;
    bool cancelled_ = false;
    QString error_;
    int stopPipe_[2] = {-1, -1};  // written once to end every worker
    std::vector<std::thread> makers_;
    std::thread cancelWatch_;
};
