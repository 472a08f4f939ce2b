// A note, in the program's state folder, of each file being replaced
// beside the user's own (a layout, a PDF): its hidden new file is named
// there while it is written, and the note goes once it took the
// destination's name or was removed. A run killed in between leaves the
// note, and the next start removes the hidden file the note names.
#pragma once

#include <QString>

namespace platform {

// $XDG_STATE_HOME/zolleta/replacing, else ~/.local/state/zolleta/replacing.
[[nodiscard]] QString DefaultPendingReplacementsFolder();

// Notes that partialFile (a hidden "." + name + "." + 16 hex digits beside
// its destination) is being written; the note's path, empty when none
// could be written (the replacement goes on without one).
[[nodiscard]] QString NotePendingReplacement(const QString& partialFile,
                                             const QString& notes = DefaultPendingReplacementsFolder());

// Removes a note once its replacement is done either way.
void ForgetPendingReplacement(const QString& note);

// At a start, when no other copy runs: removes each partial file a note
// names (a regular file of that form, nothing else) and the notes; the
// number of files removed.
int RemoveAbandonedReplacements(const QString& notes = DefaultPendingReplacementsFolder());

}  // namespace platform
