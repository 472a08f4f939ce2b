/*
 * Turns the text options that libcups holds for one queue into a PrinterState. ReadPrinterState
 * fetches the destination, reads its options by name and hands the marker lists to
 * MarkersFromLists, which splits them and joins them by position. Nothing is kept between calls,
 * and a value that is missing or unreadable leaves its field at the default.
 */
#include "platform/PrinterState.h"

#include <cups/cups.h>

namespace platform {
namespace {

// Splits a list as libcups gives a multi-valued attribute: values apart by
// commas, a comma or blank inside a value escaped with a backslash.
QStringList SplitList(const QString& list)
{
    QStringList values;
    // Without this, the append after the loop would turn an empty list into one empty value.
    if (list.isEmpty())
        return values;
    QString value;
    for (qsizetype at = 0; at < list.size(); ++at) {
        const QChar c = list.at(at);
        // The character after a backslash is taken literally: "a\,b,c" gives "a,b" and "c". A
        // backslash at the very end has nothing to escape and stays as text.
        if (c == QLatin1Char('\\') && at + 1 < list.size()) {
            value.append(list.at(++at));
        } else if (c == QLatin1Char(',')) {
            values.append(value);
            value.clear();
        } else {
            value.append(c);
        }
    }
    // The last value has no comma behind it. Empty values are kept, so "a,,c" gives three and
    // later positions still match the other lists.
    values.append(value);
    return values;
}

int NumberAt(const QStringList& list, qsizetype index)
{
    // Stays false for an index past the end as well as for text that is no number, so both give
    // -1.
    bool ok = false;
    const int number = index < list.size() ? list.at(index).toInt(&ok) : -1;
    return ok ? number : -1;
}

QString Option(const cups_dest_t* dest, const char* name)
{
    return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
}

}  // namespace

QList<PrinterMarker> MarkersFromLists(const QString& names, const QString& types, const QString& colours,
                                      const QString& levels, const QString& lowLevels)
{
    const QStringList nameList = SplitList(names);
    const QStringList typeList = SplitList(types);
    const QStringList colourList = SplitList(colours);
    const QStringList levelList = SplitList(levels);
    const QStringList lowList = SplitList(lowLevels);
    QList<PrinterMarker> markers;
    // The names decide how many markers there are; a shorter list leaves its fields empty or -1.
    for (qsizetype index = 0; index < nameList.size(); ++index) {
        PrinterMarker marker;
        marker.name = nameList.at(index).trimmed();
        marker.type = typeList.value(index);
        // A multi-coloured supply is given as "#00FFFF#FF00FF"; its first
        // colour stands for it. "none" is no colour.
        const QString colour = colourList.value(index).left(7);
        // The test for "#" turns away colour words such as "red", which QColor would accept.
        if (QColor::isValidColorName(colour) && colour.startsWith(QLatin1Char('#')))
            marker.colour = QColor::fromString(colour);
        marker.level = NumberAt(levelList, index);
        marker.lowLevel = NumberAt(lowList, index);
        markers.append(marker);
    }
    return markers;
}

PrinterState ReadPrinterState(const QString& queue)
{
    PrinterState state;
    if (queue.isEmpty())
        return state;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
    if (!dest)
        return state;
    // A missing option converts to 0 and so leaves the state Unknown.
    switch (Option(dest, "printer-state").toInt()) {
    case 3:
        state.state = QueueState::Idle;
        break;
    case 4:
        state.state = QueueState::Processing;
        break;
    case 5:
        state.state = QueueState::Stopped;
        break;
    default:
        break;
    }
    for (const QString& reason : SplitList(Option(dest, "printer-state-reasons")))
        if (!reason.isEmpty() && reason != QLatin1String("none"))
            state.reasons.append(reason);
    // Only a literal "false" counts as refusing; a queue without the option is taken to accept
    // jobs.
    state.acceptingJobs = Option(dest, "printer-is-accepting-jobs") != QLatin1String("false");
    state.markers = MarkersFromLists(Option(dest, "marker-names"), Option(dest, "marker-types"),
                                     Option(dest, "marker-colors"), Option(dest, "marker-levels"),
                                     Option(dest, "marker-low-levels"));
    // The options have been copied into QStrings by now; the destination's own strings go with it.
    cupsFreeDests(1, dest);
    return state;
}

}  // namespace platform
