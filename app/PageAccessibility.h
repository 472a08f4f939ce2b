// What a screen reader finds on the page: each picture an object of its own
// under the page, named as the title names it ("Image 3: 3.750 x 2.500 …"),
// that the reader can select; and the status line as a status bar, whose
// changes the reader announces.
#pragma once

class TForm1;

// Names the page and its grid, and has the accessibility layer describe the
// pictures and the status line of form (one window a run).
void MakePageAccessible(TForm1& form);

// Stops describing form's page: called as the window begins to go.
void ForgetPageAccessibility(const TForm1& form);
