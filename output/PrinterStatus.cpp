/*
 * Puts a queue's state, its reason keywords and its supply levels into short phrases. ActionWords
 * gathers what the user must act on and SupplyWords what is merely worth knowing; the description
 * joins both in that order, while StateNeedsAction looks at the first alone. Everything is worked
 * out from the state passed in, and nothing is kept between calls.
 */
#include "output/PrinterStatus.h"

#include <QStringList>

namespace {

using platform::PrinterMarker;
using platform::PrinterState;
using platform::QueueState;

// A supply counts as low at this level when the printer gives no level of
// its own.
constexpr int DefaultLowLevel = 10;

// The state reasons are keywords with an optional "-report", "-warning" or
// "-error" ending.
bool HasReason(const PrinterState& state, QLatin1String keyword)
{
    for (const QString& reason : state.reasons) {
        if (!reason.startsWith(keyword))
            continue;
        // A matching start is not enough: "offline-report" counts as "offline", but a longer
        // keyword that merely begins the same way does not.
        const QStringView ending = QStringView(reason).mid(keyword.size());
        if (ending.isEmpty() || ending == u"-report" || ending == u"-warning" || ending == u"-error")
            return true;
    }
    return false;
}

bool Paused(const PrinterState& state)
{
    // The reason alone does not count while the queue is not stopped.
    return state.state == QueueState::Stopped && HasReason(state, QLatin1String("paused"));
}

// Waste containers fill up rather than run out.
bool IsWaste(const PrinterMarker& marker)
{
    return marker.type.contains(QLatin1String("waste"));
}

QString SupplyName(const PrinterMarker& marker)
{
    // The printer's own name for the supply wins; the type is only searched for a general word
    // when there is none.
    if (!marker.name.isEmpty())
        return marker.name;
    if (marker.type.contains(QLatin1String("toner")))
        return QStringLiteral("Toner");
    if (marker.type.contains(QLatin1String("ink")))
        return QStringLiteral("Ink");
    return QStringLiteral("A supply");
}

QStringList SupplyWords(const PrinterState& state)
{
    QStringList words;
    bool named = false;
    for (const PrinterMarker& marker : state.markers) {
        // A negative level is no reading, so it must not pass for low.
        if (IsWaste(marker) || marker.level < 0)
            continue;
        // A low level of 0 from the printer is respected: such a supply is reported only once
        // empty. With none given, level 10 is low and 11 is not.
        const int low = marker.lowLevel >= 0 ? marker.lowLevel : DefaultLowLevel;
        if (marker.level == 0) {
            words.append(QStringLiteral("%1 empty").arg(SupplyName(marker)));
            named = true;
        } else if (marker.level <= low) {
            words.append(QStringLiteral("%1 low").arg(SupplyName(marker)));
            named = true;
        }
    }
    // A printer that reports no levels may still say that something runs
    // out.
    if (!named) {
        // Empty is asked before low, so at most one of the two general phrases is added. This is
        // also reached when levels were reported but none was low.
        if (HasReason(state, QLatin1String("marker-supply-empty")) || HasReason(state, QLatin1String("toner-empty")))
            words.append(QStringLiteral("Ink or toner empty"));
        else if (HasReason(state, QLatin1String("marker-supply-low")) || HasReason(state, QLatin1String("toner-low")))
            words.append(QStringLiteral("Ink or toner low"));
    }
    return words;
}

QStringList ActionWords(const PrinterState& state)
{
    QStringList words;
    // Paused is the narrower case of stopped and is tested first, so only one of them is said. The
    // checks after it are independent and can add up.
    if (Paused(state))
        words.append(QStringLiteral("Printer paused"));
    else if (state.state == QueueState::Stopped)
        words.append(QStringLiteral("Printer stopped"));
    if (HasReason(state, QLatin1String("offline")))
        words.append(QStringLiteral("Printer offline"));
    if (!state.acceptingJobs)
        words.append(QStringLiteral("Printer not accepting jobs"));
    if (HasReason(state, QLatin1String("media-empty")) || HasReason(state, QLatin1String("media-needed")))
        words.append(QStringLiteral("Out of paper"));
    if (HasReason(state, QLatin1String("media-jam")))
        words.append(QStringLiteral("Paper jam"));
    if (HasReason(state, QLatin1String("door-open")) || HasReason(state, QLatin1String("cover-open")))
        words.append(QStringLiteral("Printer cover open"));
    return words;
}

}  // namespace

QString DescribePrinterState(const PrinterState& state)
{
    // With no words in either list the join gives an empty text.
    return (ActionWords(state) + SupplyWords(state)).join(QStringLiteral(", "));
}

bool StateNeedsAction(const PrinterState& state)
{
    // Any phrase added to ActionWords therefore also makes the state one to act on.
    return !ActionWords(state).isEmpty();
}

QString QuestionBeforePrinting(const QString& printerName, const PrinterState& state)
{
    // Only a stopped queue raises the question; an offline reason or lack of paper by itself does
    // not.
    if (state.state != QueueState::Stopped)
        return {};
    const QString how = Paused(state) ? QStringLiteral("paused") : QStringLiteral("stopped");
    // Both texts go into one arg() call, so a "%2" within a printer's name is left as it is.
    return QStringLiteral("The printer \"%1\" is %2: the page will wait in its queue until the printer is "
                          "resumed.\n\nSend the page anyway?")
        .arg(printerName, how);
}
