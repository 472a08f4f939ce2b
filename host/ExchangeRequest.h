// Which fetch from the host paint program is still wanted. Each fetch is a
// request with a token of its own: the program writes the token into a
// small file beside the exchange file and gives it to the bridge, and the
// bridge puts its picture in place only while its token is still the one
// in that file. An answer that comes after the program has moved on (a
// newer fetch, or the program's own exchange file) is dropped, never put
// over the newer file.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace host {

// The file beside the exchange file that holds the current request's token.
inline constexpr char RequestFileName[] = ".orvimg-request";
// The prefix of every file a bridge makes for a request of its own.
inline constexpr char WorkFilePrefix[] = ".orvimg-";

// Starts a new request in exchangeFolder, so that answers to earlier ones
// are dropped from now on, and gives the arguments to start the bridge
// with. Without a request file (it cannot be written) the arguments are
// empty and the bridge answers unchecked, as one started by hand does.
[[nodiscard]] QStringList NewHostRequest(const QString& exchangeFolder);

// Drops the answers of all requests made so far: for the program before it
// writes the exchange file itself.
void EndHostRequests(const QString& exchangeFolder);

// Whether text can be a request token: it becomes part of file names.
[[nodiscard]] bool IsRequestToken(const QString& text);

// The request token of the arguments NewHostRequest gave; empty for none.
[[nodiscard]] QString RequestTokenOf(const QStringList& bridgeArguments);

// Leaves the reason why the bridge cannot answer token beside the exchange
// file, in a file of the request's own, so that the program can end its
// wait and tell the user why instead of waiting out its looks. The file
// appears whole or not at all; no token, no file.
void ReportBridgeFailure(const QString& exchangeFolder, const QString& token, const QString& reason);

// The reason the bridge answering token left, if it has left one yet; the
// file is removed as it is read, so each reason is told once.
[[nodiscard]] std::optional<QString> TakeBridgeFailure(const QString& exchangeFolder, const QString& token);

enum class Delivery { Delivered, Dropped, Failed };

// Moves picture over exchangeFile when token is still the current request
// of its folder (any picture when token is empty), and removes it when it
// is dropped. The request file stays locked from the check to the move, so
// that no new request can come in between.
[[nodiscard]] Delivery DeliverIfCurrent(const QString& picture, const QString& exchangeFile, const QString& token);

}  // namespace host
