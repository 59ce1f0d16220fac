#pragma once
// --section: quelb --batch --section [--format csv|json] [--plot FILE.svg]
// [--extrapolate[=TOP/BOTTOM]] [--exponent M|fit] [FILE...]. Reads the gaugings of each file in
// turn (standard input for "-" or when no file is named; calc/section/section_reader.h), a
// section at a time, and writes each section's row (calc/section/section_writer.h) as soon as
// the section has ended, before more input is waited for. Only the section being read is held:
// its verticals' sums and the rows of the vertical being read.
//
// With --plot the first section computed is drawn (calc/plot/section_picture.h), with a note
// when the files hold more than one: a cross-section to scale is one section's picture, and
// every section has its row.

#include "calc/batch/batch_run.h"
#include "console/byte_sink.h"
#include "console/shown_text.h"

namespace calc::section {

// The exit status as run_batch's: 0 when every section was computed, 1 when any was not, 2 when
// a file could not be read or the plot not written ("quelb: FILE: REASON" on `err`, shown for
// a reader in `err_charset`). A failure of `out` (console::OutputFault) ends the run at once and
// is left to the caller.
int run_sections(const batch::BatchOptions& options, batch::BatchFiles& files,
                 console::ByteSink& out, console::ByteSink& err, console::ShownCharset err_charset);

}  // namespace calc::section
