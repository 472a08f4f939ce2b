// The pictures a start of the program is given on its command line.
#pragma once

#include <QStringList>

// The picture arguments (everything after the program's name that is not
// empty), made absolute, so that a running copy with another working folder
// finds them too; at most as many as the page holds.
[[nodiscard]] QStringList CommandLinePictures(const QStringList& arguments);
