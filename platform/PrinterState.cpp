/*
 * Asks the local print server over IPP about one queue and turns the answer into a PrinterState.
 * ReadPrinterState opens its connection, sends a single request and reads the attributes that come
 * back; Option turns an attribute into escaped text, and SplitList takes that text apart again.
 * MarkersFromLists then joins the marker lists by position and works on plain strings alone,
 * without a server. A failure on the way gives the default state: Unknown, no reasons, no markers.
 */
#include "platform/PrinterState.h"

#include "platform/PrintServerConnection.h"

#include <cups/cups.h>

#include <iterator>

namespace platform {
namespace {

// Splits a list as libcups gives a multi-valued attribute: values apart by
// commas, a comma or blank inside a value escaped with a backslash.
QStringList SplitList(const QString& list)
{
    QStringList values;
    // An absent attribute arrives here as empty text and must give no values; without this test it
    // would give one empty value, and so a nameless marker.
    if (list.isEmpty())
        return values;
    QString value;
    for (qsizetype at = 0; at < list.size(); ++at) {
        const QChar c = list.at(at);
        // The character after a backslash is taken as it stands, so "Matte\, black,Cyan" gives
        // "Matte, black" and "Cyan". A backslash at the very end has nothing to escape and is
        // kept.
        if (c == QLatin1Char('\\') && at + 1 < list.size()) {
            value.append(list.at(++at));
        } else if (c == QLatin1Char(',')) {
            values.append(value);
            value.clear();
        } else {
            value.append(c);
        }
    }
    // The last value has no comma behind it. Empty values are kept too, so "a,,b" gives three
    // values and the positions still match the other lists.
    values.append(value);
    return values;
}

// Gives -1 both for a position past the end and for text that is no number, as ok stays false in
// either case. A negative number in the list comes through unchanged.
int NumberAt(const QStringList& list, qsizetype index)
{
    bool ok = false;
    const int number = index < list.size() ? list.at(index).toInt(&ok) : -1;
    return ok ? number : -1;
}

// The attribute as the print system writes it in a list of options: values
// apart by commas, with backslash escapes.
QString Option(ipp_t* answer, const char* name)
{
    // IPP_TAG_ZERO matches any value type, so keywords, names, numbers and booleans can all be
    // read here.
    ipp_attribute_t* attribute = ippFindAttribute(answer, name, IPP_TAG_ZERO);
    if (!attribute)
        return {};
    // The first call has no buffer and only measures. The length leaves out the terminating null,
    // so the buffer gets one byte more, which is cut off again after the second call.
    const size_t length = ippAttributeString(attribute, nullptr, 0);
    QByteArray text(qsizetype(length) + 1, '\0');
    ippAttributeString(attribute, text.data(), size_t(text.size()));
    text.truncate(qsizetype(length));
    return QString::fromUtf8(text);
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
    // The names decide how many markers there are. A shorter companion list leaves the type empty,
    // the colour invalid or the level at -1; surplus entries in it are ignored.
    for (qsizetype index = 0; index < nameList.size(); ++index) {
        PrinterMarker marker;
        marker.name = nameList.at(index).trimmed();
        marker.type = typeList.value(index);
        // A multi-coloured supply is given as "#00FFFF#FF00FF"; its first
        // colour stands for it. "none" is no colour.
        const QString colour = colourList.value(index).left(7);
        // Qt also knows colours by name, such as "red"; the test for "#" lets only the numeric
        // form through.
        if (QColor::isValidColorName(colour) && colour.startsWith(QLatin1Char('#')))
            marker.colour = QColor::fromString(colour);
        marker.level = NumberAt(levelList, index);
        marker.lowLevel = NumberAt(lowList, index);
        markers.append(marker);
    }
    return markers;
}

PrinterState ReadPrinterState(const QString& queue, std::chrono::milliseconds silence)
{
    PrinterState state;
    if (queue.isEmpty())
        return state;
    // One question on a connection of our own: the library's own look-up
    // of a destination also asks for the default printer on a connection
    // that waits a minute.
    PrintServerConnection connection(silence);
    if (!connection.Open())
        return state;
    static const char* const wanted[] = {"printer-state", "printer-state-reasons", "printer-is-accepting-jobs",
                                         "marker-names", "marker-types", "marker-colors", "marker-levels",
                                         "marker-low-levels"};
    char uri[HTTP_MAX_URI];
    // The coding flags escape what a URI cannot hold, so a blank in the queue's name becomes %20.
    // Port 0 leaves the port out.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queue.toUtf8().constData());
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(std::size(wanted)),
                  nullptr, wanted);
    connection.BeginExchange();
    // cupsDoRequest frees the request itself, whatever the outcome. The answer belongs to this
    // function, and each path below has to delete it.
    ipp_t* dest = cupsDoRequest(connection.Get(), request, "/");
    if (!dest)
        return state;
    // The success codes end at this one, so an answer with some attributes ignored or in conflict
    // is still read. Anything higher is an error, such as a queue that does not exist.
    if (ippGetStatusCode(dest) > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(dest);
        return state;
    }
    ipp_attribute_t* queueState = ippFindAttribute(dest, "printer-state", IPP_TAG_ENUM);
    // A missing attribute counts as 0, which falls to the default branch and leaves the state
    // Unknown.
    switch (queueState ? ippGetInteger(queueState, 0) : 0) {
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
    // "none" is how the server says there is no reason; dropping it lets an empty list mean just
    // that.
    for (const QString& reason : SplitList(Option(dest, "printer-state-reasons")))
        if (!reason.isEmpty() && reason != QLatin1String("none"))
            state.reasons.append(reason);
    // Only a plain "false" counts as refusing jobs; a missing attribute leaves the queue
    // accepting, like the default in PrinterState.
    state.acceptingJobs = Option(dest, "printer-is-accepting-jobs") != QLatin1String("false");
    state.markers = MarkersFromLists(Option(dest, "marker-names"), Option(dest, "marker-types"),
                                     Option(dest, "marker-colors"), Option(dest, "marker-levels"),
                                     Option(dest, "marker-low-levels"));
    ippDelete(dest);
    return state;
}

}  // namespace platform
