/*
 * Converts a downloaded file into output files, reading it section by section through
 * LineConversion. After the read it records which codes got quotes, runs the caller's hook, and
 * then forces every written file to disk together. The short overload passes the default section
 * size.
 */
#include "output/QuoteConversion.h"

#include "files/OutputFile.h"
#include "messages/ErrorScope.h"
#include "output/ConversionPipeline.h"
#include "output/DownloadSections.h"
#include "output/LineConversion.h"
#include "output/OutputRun.h"
#include "state/AppState.h"
#include "state/RunOutcome.h"
#include "texts/TextIds.h"

#include <QFileInfo>

namespace {
// The files of the stage are forced to disk together once they are all written.
bool SyncOutput(const OutputRun& run)
{
    // With no files written there is nothing to sync, and this counts as success. A failed sync is
    // reported as an error that names the first file.
    if (run.writtenFiles.isEmpty() || SyncWrittenFiles(run.writtenFiles))
        return true;
    ErrorScope err(QStringLiteral("ConvertBas.Convert2TaFiles"));
    return err.fail(AppError::DeviceIO(QStringLiteral("the output files could not be synced to disk")),
                    run.writtenFiles.first());
}
}  // namespace

OutputResult Convert2TaFiles(AppState& state, RunView& view, const DownloadedFile& download,
                             const std::function<void()>& beforeSync)
{
    return Convert2TaFiles(state, view, download, DownloadSections::kSectionChars, beforeSync);
}

OutputResult Convert2TaFiles(AppState& state, RunView& view, const DownloadedFile& download, qsizetype sectionChars,
                             const std::function<void()>& beforeSync)
{
    OutputResult result;
    view.SetActivity(state.text(TextId::ReadingDownload));
    view.LetEventsRun();

    OutputRun run{state, view, {}, {}, {}, {}};
    // A copy of the settings taken at the start. The conversion reads these, while `state` is
    // still passed along where it can change during the run.
    const AppState settings = state;
    LineConversion conversion(run, settings, QFileInfo(download.path).fileName());
    SectionsRead read = SectionsRead::Abandoned;
    {
        // Closed before the sync, so a download file removed by beforeSync is gone from the disk.
        DownloadSections sections(state, sectionChars);
        if (!sections.open(download.path))
            return result;
        view.SetActivity(state.text(TextId::Converting));
        read = ConvertSections(sections, conversion, state, settings, view);
        conversion.publish();
        // An abandoned read returns here without finishing, recording or syncing anything.
        if (read == SectionsRead::Abandoned)
            return result;
        // A read that failed partway is treated as abandoned: nothing is finished and no codes
        // without quotes are recorded, but the written codes are still recorded and the files are
        // still synced.
        if (sections.failed())
            read = SectionsRead::Abandoned;
    }
    if (read == SectionsRead::Read) {
        result.success = conversion.finish();
        conversion.recordCodesWithoutQuotes(download.downloaded, false);
    } else if (read == SectionsRead::Stopped) {
        conversion.recordCodesWithoutQuotes(download.downloaded, true);
    }
    conversion.recordWrittenCodes();
    if (beforeSync)
        beforeSync();
    result.writtenFiles = run.writtenFiles;
    // A failed sync makes the whole result unsuccessful, even when the conversion itself finished.
    if (!SyncOutput(run))
        result.success = false;
    return result;
}
