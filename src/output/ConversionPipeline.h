#pragma once

class DownloadSections;
class LineConversion;
class RunView;
struct AppState;

// How far the download file's sections went through the conversion.
enum class SectionsRead {
    Abandoned,  // not opened, or a conversion failed: nothing to finish or sync
    Stopped,    // Stop pressed: what was written is synced
    Empty,      // no section at all: nothing to finish
    Read,       // to the end, or up to a read error
};

// The sections are read, and the converted lines written, on the run's thread, where the run's
// state lives. Meanwhile one worker converts the next section to the standard layout and another
// the lines of the current one: while section k's lines are converted, section k + 1 goes to the
// standard layout, section k + 2 is read and what section k - 1 made is written. The sections are
// handled in their order, and the output is the same as converting them one after the other. The
// workers touch nothing but the sections, `settings` (a copy of the run's state that nothing
// changes meanwhile) and, one section at a time, the conversion's line state. Stop is seen while
// the run's thread waits for a section, and the section being converted is then not written.
SectionsRead ConvertSections(DownloadSections& sections, LineConversion& conversion, AppState& state,
                             const AppState& settings, RunView& view);
