// The resolution the page is composed at for a printer.
#pragma once

// Photo drivers take 600 or 720 pixels per inch of picture and spend a
// higher resolution of theirs on placing dots, so the page is composed at
// the largest whole divisor of the driver's resolution that is at most 720:
// the driver then scales by a whole factor, which adds no blur or moire
// (2880 and 1440 give 720, 1200 gives 600, 600 stays 600). A resolution
// that is not positive gives 300.
[[nodiscard]] int OutputResolution(int printerResolution);
