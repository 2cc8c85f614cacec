#pragma once

#include "files/OutputFile.h"
#include "output/Arrangement.h"

#include <memory>
#include <optional>

// The file of all stocks' lines, named for the download list, written as the conversion goes:
// each piece of the output text (whole lines, each piece after the first beginning with the line
// end before its first line) gets its decimal sign and goes straight to the file, so the text is
// never held whole. What depends on the whole text (whether it holds the header text, what is
// left quoted, its least size) is settled by finish(); in the rare case that this changes what was
// written, the file is read back and finished in memory.
class AllInOneFile {
public:
    explicit AllInOneFile(OutputRun& run) : m_run(run) {}

    // Give it pieces only once the text is sure to be written (a quote kept, more characters than
    // kLeastConvertedText).
    void add(QString piece);
    // True when the file was written: false when the list's name is not the file's name option
    // (bDLlistFN), or the file was not written.
    bool finish();

private:
    bool open();
    bool finishInMemory();
    // Notes a failure of the file (and why, for the run) and passes `ok` on.
    bool succeeded(bool ok);

    OutputRun& m_run;
    std::unique_ptr<OutputFile> m_file;
    QString m_path;
    bool m_opened = false;
    bool m_failed = false;
    bool m_header = false;  // the header was written first
    bool m_apostrophe = false;
    bool m_headerInText = false;
    QString m_tail;  // the end of the text written, where the header text may begin
    qsizetype m_size = 0;
};

// All stocks in one file. The lines go to the file section by section, once it is sure that the
// run writes it.
class AllInOneArrangement : public Arrangement {
public:
    AllInOneArrangement(OutputRun& run, const AppState& settings, const ConvertedSoFar& soFar)
        : m_run(run), m_settings(settings), m_soFar(soFar), m_file(run)
    {
    }

    void add(const QuoteLine& line) override;
    void handOver() override;
    void write() override;
    bool finish() override;

private:
    bool finishText();

    OutputRun& m_run;
    const AppState& m_settings;
    const ConvertedSoFar& m_soFar;
    AllInOneFile m_file;
    QString m_out;
    bool m_streaming = false;  // the text goes to the file as it is converted
    std::optional<QString> m_handed;
};
