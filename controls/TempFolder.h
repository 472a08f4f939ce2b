// Finds the user's folder for temporary files from the environment: TEMP,
// then TMP. The folder always ends in "/".
#pragma once

#include "platform/ScratchFolder.h"

#include <QObject>
#include <QString>

// The rule itself is the program's one rule for its temporary folder,
// which the scratch file, the single-instance lock and its socket follow.
using platform::EnvironmentLookup;
using platform::ResolveTempFolder;
using platform::TempFolderChoice;

// The pseudo-random generator behind MakeTempName: reseeded from the time in
// whole seconds, it yields values from 0 to 32767.
[[nodiscard]] int TempNameNumber(long long secondsSinceEpoch);

class TTempFolder : public QObject {
    Q_OBJECT

public:
    explicit TTempFolder(QObject* owner = nullptr);

    QString Folder;
    bool Found = false;

    // Writes Folder + prefix + a hexadecimal number into buffer, with its
    // terminator, when Folder, prefix and 8 more characters fit in size;
    // otherwise leaves the buffer empty. Returns the length written.
    int MakeTempName(char* buffer, const char* prefix, int size) const;
};
