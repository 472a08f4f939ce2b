// Finds the user's folder for temporary files from the environment: TEMP,
// then TMP. The folder always ends in "/".
#pragma once

#include <QObject>
#include <QString>
#include <functional>

struct TempFolderChoice {
    QString Folder;  // ends in "/"
    bool Found = false;  // true when TEMP or TMP named it
};

// Reads a variable; an empty optional-like result (null QString) means the
// variable is not defined.
using EnvironmentLookup = std::function<QString(const char* name)>;

// TEMP, then TMP (names compared exactly, as the environment does). A value
// longer than 255 characters is treated like an undefined variable. With
// neither, the system's folder: TMPDIR, then /tmp, with Found false.
[[nodiscard]] TempFolderChoice ResolveTempFolder(const EnvironmentLookup& lookup);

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
