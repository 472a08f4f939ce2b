// The one printer of the program: printing, printer setup and the page
// geometry all use it, so a printer chosen in one is the printer of all.
#pragma once

class QPrinter;
class TForm1;

[[nodiscard]] QPrinter* ProgramPrinter(TForm1& form);
