/*
 * Picks the resolution to compose at by trying whole divisors of the printer's own.
 */
#include "output/OutputResolution.h"

namespace {

constexpr int HighestOutputResolution = 720;
constexpr int UnknownPrinterResolution = 300;

}  // namespace

int OutputResolution(int printerResolution)
{
    if (printerResolution <= 0)
        return UnknownPrinterResolution;
    // Divisors rise, so the first match is the largest result: 2400 gives 1200, then 800, then
    // 600. The loop ends at the latest when the quotient is 1.
    for (int divisor = 1;; ++divisor)
        if (printerResolution % divisor == 0 && printerResolution / divisor <= HighestOutputResolution)
            return printerResolution / divisor;
}
