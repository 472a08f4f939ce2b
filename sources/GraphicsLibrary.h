// What the program reads of the graphics library's format table, copied
// into values the moment it is read: the library's texts are its own and
// change with its next call.
#pragma once

#include <QString>
#include <vector>

// One entry of the format table. Entry 0 covers every readable format and
// has no extension.
struct PictureFormat {
    QString Name;
    QString Suffix;
    QString Mask;  // file-name patterns separated by ";"
};

// Entries 0 to N, where N is what the library reports; a library that
// reports no entries (or a negative count) still gives entry 0.
[[nodiscard]] std::vector<PictureFormat> ReadPictureFormats();
