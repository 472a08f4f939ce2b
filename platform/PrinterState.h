// What the print system says of a queue right now: whether it is idle,
// printing or stopped, why (paused, offline, a supply low), and how full
// its supplies are, as its backend last reported them.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

namespace platform {

enum class QueueState { Unknown = 0, Idle = 3, Processing = 4, Stopped = 5 };

// One supply of the printer: ink, toner, a drum.
struct PrinterMarker {
    QString name;      // as the printer names it ("Cyan ink")
    QString type;      // "ink-cartridge", "toner", ...
    QColor colour;     // invalid when the printer gives none
    int level = -1;    // percent; negative when unknown
    int lowLevel = -1; // percent at which it counts as low; negative when unknown
    friend bool operator==(const PrinterMarker&, const PrinterMarker&) = default;
};

struct PrinterState {
    QueueState state = QueueState::Unknown;
    // The print system's keywords, without their "-warning" or "-error"
    // endings kept apart: "paused", "offline-report",
    // "marker-supply-low-warning", ...
    QStringList reasons;
    bool acceptingJobs = true;
    QList<PrinterMarker> markers;
    friend bool operator==(const PrinterState&, const PrinterState&) = default;
};

// Asks the print server about the named queue: one round trip, given up
// after silence. Unknown when the server or the queue cannot be reached or
// does not answer.
[[nodiscard]] PrinterState ReadPrinterState(const QString& queue,
                                            std::chrono::milliseconds silence = std::chrono::seconds(5));

// The markers as the print system lists them: attribute values of one
// comma-separated list each, backslash escapes and all, matched by
// position.
[[nodiscard]] QList<PrinterMarker> MarkersFromLists(const QString& names, const QString& types,
                                                    const QString& colours, const QString& levels,
                                                    const QString& lowLevels);

}  // namespace platform
