#include "output/ConversionPipeline.h"

#include "convert/SourceConverters.h"
#include "messages/RunView.h"
#include "output/DownloadSections.h"
#include "output/LineConversion.h"
#include "state/AppState.h"

#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <future>

namespace {
std::future<bool> StandardBeside(QString& section, const AppState& settings)
{
    // Empty lines need no removing: the conversion reads non-empty lines only.
    return std::async(std::launch::async, [&section, &settings] { return ConvertToStandardFormat(section, settings); });
}

std::future<void> LinesBeside(const QString& section, LineConversion& conversion, const std::atomic_bool& cancel)
{
    return std::async(std::launch::async,
                      [&section, &conversion, &cancel] { conversion.convertLines(section, cancel); });
}

// Waits for the lines' worker while letting events run every few hundredths of a second, at least
// once, so that Stop is seen. False when Stop came: the section is then cancelled, whatever the
// worker made of it.
bool Await(std::future<void>& lines, AppState& state, RunView& view, std::atomic_bool& cancel)
{
    do {
        view.LetEventsRun();
        if (state.bStop)
            cancel = true;
    } while (lines.wait_for(std::chrono::milliseconds(40)) != std::future_status::ready);
    lines.get();
    return !cancel;
}
}  // namespace

SectionsRead ConvertSections(DownloadSections& sections, LineConversion& conversion, AppState& state,
                             const AppState& settings, RunView& view)
{
    std::array<QString, 3> section;
    std::array<int, 3> progress{};
    const auto read = [&](size_t k) {
        const bool got = sections.next(section[k % 3]);
        progress[k % 3] = sections.permille();
        return got;
    };
    if (!read(0))
        return SectionsRead::Empty;
    if (!conversion.start(qsizetype(sections.size())))
        return SectionsRead::Abandoned;
    std::atomic_bool cancel = false;
    std::future<bool> standard = StandardBeside(section[0], settings);
    std::future<void> lines;
    bool more = read(1);
    for (size_t k = 0;; ++k) {
        // Section k is in the standard layout once `standard` is back, and section k - 1's lines
        // are converted once `lines` is.
        const bool standardized = standard.get();
        if (lines.valid() && !Await(lines, state, view, cancel))
            return SectionsRead::Stopped;
        if (!standardized)
            return SectionsRead::Abandoned;
        if (k > 0)
            conversion.handOver();
        lines = LinesBeside(section[k % 3], conversion, cancel);
        const bool last = !more;
        if (more)
            standard = StandardBeside(section[(k + 1) % 3], settings);
        if (k > 0)
            conversion.write(progress[(k - 1) % 3]);
        if (more)
            more = read(k + 2);
        if (last) {
            if (!Await(lines, state, view, cancel))
                return SectionsRead::Stopped;
            conversion.handOver();
            conversion.write(progress[k % 3]);
            return SectionsRead::Read;
        }
    }
}
