// libFuzzer target: arbitrary bytes as a download file through the converter of every source, in
// both modes and arrangements picked by the first byte, then through sorting and de-duplication.
// Build with clang and PRICEGLEANER_FUZZ=ON (see tests/convert/CMakeLists.txt).

#include "convert/Dates.h"
#include "convert/QuoteSort.h"
#include "convert/SourceConverters.h"
#include "state/AppState.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t pick = data[0];
    AppState state;
    state.source = Sources()[pick % SourceCount].source;
    state.bVandaag = pick & 0x08;
    state.bAllInOne = pick & 0x10;
    state.bAscendingDates = pick & 0x20;
    state.lStartDate = 45293;  // 2024-01-02
    state.lEndDate = 45322;    // 2024-01-31
    state.strDelimiter = (pick & 0x40) ? QStringLiteral(";") : QStringLiteral(",");
    state.strOutputDateFormat = OutputDateFormats().at(pick % OutputDateFormats().size());
    state.bAddHeader = pick & 0x80;

    QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString raw = text;
    ConvertToStandardFormat(text, state);
    SortQuotedata(text, QStringLiteral("Code,0,Date,1,Open,2,"), state);
    RemoveDoubles(text, 1, state.strDelimiter);

    QString written;
    ConvertDatum(state.strOutputDateFormat, QStringLiteral("YYYY-MM-DD"), raw.left(40), written);
    Convert2YYYYMMDD(raw.left(40), state.strOutputDateFormat);
    return 0;
}
