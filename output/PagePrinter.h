// One printed page: the placed pictures (or any other page drawn at the
// output's resolution) on the printer's printable area, sent to the print
// system as a PDF whose page image is at the output's resolution, or written
// to the PDF file chosen in the print dialog.
#pragma once

#include "output/PageOutput.h"
#include "output/PrintSettings.h"

#include <functional>

// Makes a page of the printable area's pixels, top band first, handing each
// band to sink; says how it went.
using BandSource = std::function<OutputResult(const BandSink& sink)>;

// Prints the page of request (its output size is the printable area's) with
// settings. A file is written completely or not at all. The job goes to the
// print system only once the pictures are made, and is withdrawn on Cancel
// or failure; request's cancel descriptor also ends a wait on the print
// server.
[[nodiscard]] OutputResult PrintPage(const PrintSettings& settings, const PageRequest& request,
                                     const OutputProgress& progress = {});

// Prints the page source makes, band by band, as PrintPage prints the
// pictures: the calibration page goes to the printer this way. A readable
// cancelDescriptor ends a wait on the print server at once.
[[nodiscard]] OutputResult PrintBands(const PrintSettings& settings, const BandSource& source,
                                      int cancelDescriptor = -1);
