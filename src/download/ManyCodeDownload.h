#pragma once

#include "download/CodeDownload.h"
#include "download/TickerSections.h"

#include <QString>
#include <QStringList>

#include <optional>

class HttpSession;
class QFile;
class RunView;
struct AppState;
struct Pacing;

// What asking for many codes in one request came to.
struct ManyCodesAnswer {
    // As for one code: stopped, or failed (every code recorded) with the reason and whether to ask
    // the source more.
    CodeAnswer request;
    std::optional<TickerSections> sections;  // the answer, when one of tickers came
};

// Asks for the codes of `tags` ("name,code") in one request to `url` (whole, spaces removed): a
// passing failure is asked again and a per-minute limit waited for, as for one code (DownloadCode).
// An answer of tickers counts once against the source, however many codes it holds.
ManyCodesAnswer DownloadManyCodes(AppState& state, RunView& view, HttpSession& session, const QString& url,
                                  const QStringList& tags, const Pacing& pacing);

// Appends the section of the code of `tag` to the download file as an answer for that code alone
// would have been appended. A code without rows in the answer, or whose rows hold no quotes, is
// recorded instead.
CodeAnswer WriteSection(AppState& state, QFile& file, const QString& tag, const TickerSections& sections);
