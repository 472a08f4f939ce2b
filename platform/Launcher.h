// Starting programs and opening documents without waiting for them.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Starts program with its own argument list in workingFolder; no shell is
// involved, so nothing in the arguments is interpreted. True when started.
bool StartProgram(const QString& program, const QStringList& arguments,
                  const QString& workingFolder);

// Opens a document or an address with the desktop's associated program.
bool OpenDocument(const QString& pathOrAddress);

}  // namespace platform
