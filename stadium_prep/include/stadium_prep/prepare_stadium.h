// The tool's run, from the opening lines to the failure report.
#pragma once

// Runs the whole preparation in the current directory. Returns the exit
// status: 0 when the run ends without the failure report, 1 after it.
int prepare_stadium();
