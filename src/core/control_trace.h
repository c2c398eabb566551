#pragma once
// A record of every real change of a control, in order: which control and its new value, one line
// each, in the file SONVARRA_TRACE_CONTROLS names (nothing is recorded without it). Runs recorded
// before and after a change of the code show whether the program still behaves as it did.
// Values longer than a line (charts, grids, memos) are recorded as their MD5, clock times and
// dates left out.

namespace qelm {

class Control;

void traceControlChange(const Control& control);

}  // namespace qelm
