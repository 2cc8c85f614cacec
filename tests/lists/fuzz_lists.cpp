// libFuzzer target: arbitrary bytes as a download list file through the list reader: read, checked
// and corrected (a correction is written back), taken as the ticker selector's entries, and made
// into request URLs, where a code must stay one path segment or query value. Build as the
// conversion's target (see tests/convert/CMakeLists.txt) and run
//   build-fuzz/tests/lists/fuzz_lists -max_total_time=600 tests/data/lists

#include "download/RequestUrls.h"
#include "lists/ListSelectorModel.h"
#include "state/AppState.h"
#include "support/SilentHandlers.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentDialogs silent;
    static SilentSink sink;
    installDialogs(&silent);
    installErrorSink(&sink);
    QTemporaryDir dir;
    QFile list(dir.path() + QStringLiteral("/Fuzz List.csv"));
    if (!list.open(QIODevice::WriteOnly))
        return 0;
    list.write(reinterpret_cast<const char*>(data), qint64(size));
    list.close();

    AppState state;
    ApplyLanguageTexts(state, QStringLiteral("English"));
    state.sDownloadListPath = dir.path() + u'/';
    ListSelectorModel model(state);
    model.FillDownloadListNames();
    model.SelectDownloadList(QString());
    model.ReadSelectedList();
    model.FillFunds();

    for (const QString& url : MaakUrls(CodeEntries(state), QStringLiteral("/q/SYMBOL/prices?s=SYMBOL&token=KEY"))) {
        // The code never adds a path part, a query item or a fragment.
        if (!url.isEmpty()
            && (url.count(u'/') != 3 || url.count(u'&') != 1 || url.count(u'?') != 1 || url.contains(u'#')
                || !url.endsWith(QStringLiteral("&token=KEY"))))
            std::abort();
    }
    installErrorSink(nullptr);
    return 0;
}
