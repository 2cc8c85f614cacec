#include "output/TaPresets.h"

#include <algorithm>

namespace {
using enum TaOption;

TaPreset Plain(const char16_t* entry, const char16_t* format, const char16_t* dateFormat,
               const char16_t* delimiter = u",", const char16_t* decimal = u".")
{
    return TaPreset{QString::fromUtf16(entry),
                    QString::fromUtf16(format),
                    QString::fromUtf16(dateFormat),
                    QString::fromUtf16(delimiter),
                    QString::fromUtf16(decimal),
                    {},
                    {},
                    {}};
}

TaPreset With(TaPreset preset, QList<TaOptionSetting> options, const char16_t* extension = u"",
              const char16_t* header = u"")
{
    preset.options = std::move(options);
    preset.fileExtension = QString::fromUtf16(extension);
    preset.headerText = QString::fromUtf16(header);
    return preset;
}

constexpr const char16_t* kSevenColumns = u"Code,0,Date,1,Open,2,High,3,Low,4,Close,5,Volume,6,";
constexpr const char16_t* kEightColumns = u"Code,0,Text,1,TextField,D,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,";
constexpr const char16_t* kWithNames = u"Name,0,Code,1,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,";

QList<TaPreset> BuildPresets()
{
    QList<TaPreset> presets = {
        With(Plain(u"Plotkeeper", u"Name,0,Code,1,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,OI,8,", u"MM/DD/YY"),
             {{AscendingDates, true}, {AppendFiles, false}, {OneFilePerDate, true}}, u"csv"),
        Plain(u"MetaStock ASCII 7 columns", kSevenColumns, u"YYYYMMDD"),
        Plain(u"MetaStock ASCII 8 columns", kEightColumns, u"YYYYMMDD"),
        Plain(u"MetaStock ASCII with names", kWithNames, u"YYYYMMDD"),
        Plain(u"Quicken", u"Code,0,Close,1,Date,2,Open,3,High,4,Low,5,Volume,6,", u"MM-DD-YYYY"),
        Plain(u"Stock Screener Pro", u"Code,0,Name,1,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,", u"DDMMYYYY"),
        Plain(u"SuperCharts ASCII", kSevenColumns, u"YYYYMMDD"),
        Plain(u"Windows Wallstreet", kSevenColumns, u"YYYYMMDD"),
        Plain(u"Advanced Get ASCII", kEightColumns, u"YYMMDD"),
        Plain(u"AIQ Trading Expert Pro", kSevenColumns, u"YYMMDD"),
        Plain(u"EzyCharts", kSevenColumns, u"YYMMDD"),
        Plain(u"Excel , .", kSevenColumns, u"DD MMM YYYY"),
        Plain(u"Excel ; ,", kSevenColumns, u"DD MMM YYYY", u";", u","),
        Plain(u"Standard csv", kSevenColumns, u"DD-MMM-YYYY"),
        With(Plain(u"MetaTrader 4", u"Date,0,Text,1,TextField,HH:MM,Open,2,High,3,Low,4,Close,5,Volume,6,",
                   u"YYYY.MM.DD"),
             {{CodeInName, true}, {NameInName, true}, {DateInName, true}, {OneFilePerStock, true}}),
        With(Plain(u"EffectenBeheer slotkoersen", kWithNames, u"DD/MM/YY"),
             {{AscendingDates, true}, {AppendFiles, false}, {OneFilePerDate, false}}, u"csv"),
        With(Plain(u"EffectenBeheer Yahoo Historisch", kWithNames, u"YYYY-MM-DD"),
             {{AscendingDates, true}, {AppendFiles, false}, {OneFilePerDate, false}, {AddHeader, true}}, u"csv",
             u"Date,Open,High,Low,Close"),
        With(Plain(u"Visionexpert", u"Name,1,Code,0,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,", u"YYYYMMDD"),
             {{AddHeader, true},
              {AppendFiles, false},
              {AscendingDates, false},
              {AllInOne, true},
              {DownloadListInName, true}},
             u"csv", u"<TICKER>,<NAME>,<DTYYMMDD>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>"),
    };
    std::sort(presets.begin(), presets.end(), [](const TaPreset& a, const TaPreset& b) {
        return QString::compare(a.entry, b.entry, Qt::CaseInsensitive) < 0;
    });
    return presets;
}
}  // namespace

const QList<TaPreset>& TaPresets()
{
    static const QList<TaPreset> presets = BuildPresets();
    return presets;
}

QStringList TaProgramEntries()
{
    QStringList entries{UserFormatEntry()};
    for (const TaPreset& preset : TaPresets())
        entries << preset.entry;
    return entries;
}

const TaPreset* FindTaPreset(const QString& entry)
{
    for (const TaPreset& preset : TaPresets()) {
        if (preset.entry == entry)
            return &preset;
    }
    return nullptr;
}

qsizetype PresetDateFormatIndex(const QStringList& dateFormats, const QString& dateFormat)
{
    const qsizetype index = dateFormats.indexOf(dateFormat);
    return index >= 0 ? index : dateFormats.size() - 1;
}
