#pragma once

#include "cli/file_view.h"

#include <cstdint>
#include <string>

namespace tagskop {

class DumpOutput;

// One step of a run: a name to view, or a message that stands in the run's
// order in place of a file (an empty name in a list, a folder that cannot be
// read), which fails the run.
struct RunItem {
    std::string name;
    std::string message; // without the program's name; empty for a name
};

// Where a run takes its items, one at a time, in their order.
class ItemSource {
public:
    virtual ~ItemSource() = default;
    // The next item; false at the end.
    virtual bool Next(RunItem& item) = 0;
};

// Learns of the run as its output is written, on the writing thread.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // After a file's output, or after a message in place of one (result nullptr).
    virtual void Written(const FileResult* result) = 0;
    // Once every item was taken: the files of the run.
    virtual void Counted(std::uint64_t files) = 0;
};

// Writes the view of every item of source to out (not Svg, which needs all
// files at once), analysing with jobs workers (1: on this thread). The output
// and the stderr lines are those of one worker whatever the number, in the
// order of the items: each file's are held until those before it are
// written. Workers take runs of consecutive files, as many as make about
// 64 KiB of output and 2 ms of work by the files so far (64 at most), and
// wait while 4 × jobs runs are held or being read, or up to 16 × jobs where
// their output is no more than that of 4 × jobs runs of 64 KiB. The
// lookahead that tells whether the run has more than one file (which the TSV
// heads) reads one file's name beyond the first. Returns whether every file
// was good and no message was met.
bool RunBatch(const ViewSettings& settings, ItemSource& source, unsigned jobs, DumpOutput& out, RunObserver& observer);

} // namespace tagskop
