#include "output/ProgramPrinter.h"

#include <QPrinter>

QPrinter* ProgramPrinter(TForm1&)
{
    // Lives for the run; it is not destroyed after the application object.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return printer;
}
