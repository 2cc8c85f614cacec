/*
 * Tests for the settings window's model, each building a fresh Window that applies English texts,
 * points the program paths into a temporary home and wires the form's hooks to record what the
 * main window would be asked to do. The tests then work the form directly: through the output
 * format designer, Set and SetField on boxes and fields, the preset and language choosers, and
 * Load, Ok and BewaarSettings on the settings file. Results are checked against the form's values,
 * the AppState that OK applies, the settings file's bytes or lines, the scripted dialogs'
 * notifications and questions, and stored golden files. Some tests fix the clock through the
 * PRICEGLEANER_NOW variable and Clock::reset, and unset it again afterwards.
 */
#include "errorlog/ErrorHandler.h"
#include "output/FileNames.h"
#include "output/TaPresets.h"
#include "settings/ExitSave.h"
#include "settings/ProgramPaths.h"
#include "settings/SettingsLookup.h"
#include "settings/SettingsReader.h"
#include "settingswindow/SettingsForm.h"
#include "state/AppState.h"
#include "state/Clock.h"
#include "support/ScriptedDialogs.h"
#include "support/SettingsGolden.h"
#include "support/TestHome.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
using Columns = QList<std::pair<FormatColumn, QString>>;
using Clicks = QList<std::pair<Box, bool>>;
// Path of the settings file under the test home, used both to plant files before Load and to read
// what the form wrote.
const QString SettingsFile = QStringLiteral("config/Pricegleaner/settings.ini");

// A settings window's model in a fresh home, recording what the main window is asked to do.
struct Window {
    // Temporary home whose folders the program paths are pointed at, so no test touches a real
    // user's settings.
    TestHome home;
    AppState state;
    ScriptedDialogs dialogs;
    // Built from state, so it relies on state being declared above it; members are initialised in
    // declaration order.
    ErrorHandler handler{state};
    // Each hook appends one entry, so a test can check both which steps ran and in what order.
    QStringList followed;  // the main window's steps after OK, in order
    // Returned by the place hook; a test sets it before Ok to control the window position the form
    // saves.
    WindowPlace place;     // where the main window stands
    std::unique_ptr<SettingsForm> form;

    // Order matters: texts and strTaal first, then the error sink and paths, so the form is built
    // last against a state that is already set up.
    explicit Window(MainWindowContext context = {})
    {
        ApplyLanguageTexts(state, QStringLiteral("English"));
        state.strTaal = QStringLiteral("English");
        // Routes errors to this handler until the destructor clears the sink again.
        installErrorSink(&handler);
        // Points the program's paths into the test home, where SettingsFile is later read and
        // written.
        ProgramPaths(state, home.folders).SetProgramPaths();
        SettingsAppliedHooks hooks;
        // Records the Settings text as it reads when the hook runs, so okSavesAndApplies can see
        // the new language was applied before the hook fired.
        hooks.languageChanged = [this] { followed << QStringLiteral("language ") + state.text(TextId::Settings); };
        hooks.scheduleTicked = [this](bool on) { followed << QStringLiteral("schedule %1").arg(on); };
        hooks.runLineCleared = [this] { followed << QStringLiteral("run line"); };
        // Records bAnyApiKey as it stands when the hook fires, e.g. "sources 1" once a Tiingo key
        // is saved.
        hooks.sourcesChanged = [this] { followed << QStringLiteral("sources %1").arg(state.bAnyApiKey); };
        hooks.place = [this] { return place; };
        form = std::make_unique<SettingsForm>(state, std::move(context), std::move(hooks));
    }
    // Clears the sink so it does not keep pointing at this Window's handler once the handler is
    // destroyed.
    ~Window() { installErrorSink(nullptr); }

    QByteArray settings() const { return home.read(SettingsFile); }
    // The file uses CRLF line ends, so a file ending in CRLF yields an empty last element.
    QStringList settingsLines() const { return QString::fromUtf8(settings()).split(QStringLiteral("\r\n")); }
    // Lets a test write the form's values directly, instead of through Set or SetField.
    SettingsFormValues& values() { return const_cast<SettingsFormValues&>(form->values()); }
};

// The key and number pairs of a format string, in the order of the numbers.
QStringList ColumnsOf(const QString& format)
{
    // Pairs are compared sorted, so two format strings match whatever order their columns were
    // written in.
    QStringList pairs;
    const QStringList parts = format.split(u',', Qt::SkipEmptyParts);
    // Walks key and number in twos; a lone trailing key without a number is dropped by the i + 1
    // bound. E.g. "Date,0,Close,1," splits, skipping the empty tail, into four parts, giving
    // "Date=0" and "Close=1", sorted to {"Close=1", "Date=0"}.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        pairs << parts[i] + u'=' + parts[i + 1];
    pairs.sort();
    return pairs;
}
}  // namespace

class tst_SettingsForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columnCheck_data();
    void columnCheck();
    void previewInBothLanguages();
    void textFieldAndNumberInput();
    void delimiterAndDecimalGoTogether();
    void presetsFillTheDesigner_data();
    void presetsFillTheDesigner();
    void presetOptions();
    void boxRules_data();
    void boxRules();
    void downloadListPartStandsInForTheOthers();
    void fileNameExample_data();
    void fileNameExample();
    void windowFileLinesAndRoundTrip();
    void exitSaveRestoresItsLines();
    void firstOpenWithoutSettings();
    void windowFileBytes();
    void storedValuesUsersFilesCarry_data();
    void storedValuesUsersFilesCarry();
    void blankLinesAreRemovedOnOpen();
    void unreadableSettingsAreLeftAlone();
    void okRefusesBadInput();
    void okSavesAndApplies();
    void requestsAtOnceShownAndApplied_data();
    void requestsAtOnceShownAndApplied();
    void alphaVantageRateLimitApplied();
    void okKeepsWhatTheExitSaveWrites_data();
    void okKeepsWhatTheExitSaveWrites();
};

// Each row checks a set of columns with their numbers, the working format string built from them,
// and the message a check shows, empty when the set is valid.
void tst_SettingsForm::columnCheck_data()
{
    QTest::addColumn<Columns>("checked");
    QTest::addColumn<QString>("working");
    QTest::addColumn<QString>("message");  // empty: valid
    using C = FormatColumn;
    QTest::newRow("date and close") << Columns{{C::Date, u"0"_s}, {C::Close, u"1"_s}} << u"Date,0,Close,1,"_s
                                    << QString();
    // With Text checked the text field "D" follows it in the working string as TextField,D; rows
    // without Text have no TextField entry.
    QTest::newRow("spec example") << Columns{{C::Code, u"0"_s},  {C::Text, u"1"_s},  {C::Date, u"2"_s},
                                             {C::Open, u"3"_s},  {C::High, u"4"_s},  {C::Low, u"5"_s},
                                             {C::Close, u"6"_s}, {C::Volume, u"7"_s}}
                                  << u"Code,0,Text,1,TextField,D,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,"_s
                                  << QString();
    // Numbers must run from 0 with no gaps or repeats: here {1, 1} has no 0, so 0 is reported.
    QTest::newRow("two ones, no zero") << Columns{{C::Date, u"1"_s}, {C::Close, u"1"_s}} << u"Date,1,Close,1,"_s
                                       << u"Column number 0 is not present!"_s;
    QTest::newRow("two zeros") << Columns{{C::Date, u"0"_s}, {C::Close, u"0"_s}} << u"Date,0,Close,0,"_s
                               << u"Column number 0 is found more than once!"_s;
    // An empty box, "01" and a jump to 2 all leave column number 1 unaccounted for, so every one
    // of these rows reports 1.
    QTest::newRow("empty box") << Columns{{C::Date, u"0"_s}, {C::Close, u""_s}} << u"Date,0,Close,,"_s
                               << u"Column number 1 is not present!"_s;
    QTest::newRow("leading zero") << Columns{{C::Date, u"0"_s}, {C::Close, u"01"_s}} << u"Date,0,Close,01,"_s
                                  << u"Column number 1 is not present!"_s;
    QTest::newRow("beyond the count") << Columns{{C::Date, u"0"_s}, {C::Close, u"2"_s}} << u"Date,0,Close,2,"_s
                                      << u"Column number 1 is not present!"_s;
}

// Checks without and then with notification: the first call must leave the dialogs untouched, the
// second shows the expected message only for a bad set.
void tst_SettingsForm::columnCheck()
{
    QFETCH(Columns, checked);
    QFETCH(QString, working);
    QFETCH(QString, message);
    Window w;
    OutputFormatDesigner& designer = w.form->designer();
    designer.SetTextField(QStringLiteral("D"));
    // Clears the designer's columns so only the row's columns are checked.
    designer.ResetColumns();
    for (const auto& [column, number] : checked) {
        designer.SetNumber(column, number);
        designer.SetChecked(column, true);
    }
    QCOMPARE(designer.MaakCheckOutputFormatString(false), message.isEmpty());
    QCOMPARE(designer.sWorkingFormat(), working);
    QVERIFY(w.dialogs.notifications.isEmpty());
    designer.MaakCheckOutputFormatString(true);
    QCOMPARE(w.dialogs.notifications, message.isEmpty() ? QStringList() : QStringList{message});
    // While editing, a bad set shows in the preview only.
    QCOMPARE(designer.previewLabel().endsWith(QStringLiteral("Not valid")), !message.isEmpty());
}

// The preview follows both the delimiter and the window's language, while the program's language
// stays as it was until OK.
void tst_SettingsForm::previewInBothLanguages()
{
    Window w;
    w.values()[Field::OutputFormat] =
        QStringLiteral("Code,0,Text,1,TextField,D,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,");
    OutputFormatDesigner& designer = w.form->designer();
    designer.ActivateOutputFormat();
    designer.ChooseDateFormat(QStringLiteral("MM/DD/YY"));
    designer.ChooseDelimiter(QStringLiteral(","));
    QCOMPARE(designer.previewLabel(), QStringLiteral("Output format: Code,D,MM/DD/YY,Open,High,Low,Close,Volume"));
    designer.ChooseDelimiter(QStringLiteral("tab"));
    // With the tab delimiter the preview separates the columns with spaces instead of commas.
    QCOMPARE(designer.previewLabel(), QStringLiteral("Output format: Code D MM/DD/YY Open High Low Close Volume"));
    w.form->ChooseLanguage(QStringLiteral("Nederlands"));
    QCOMPARE(designer.previewLabel(), QStringLiteral("Outputformaat: Code D MM/DD/YY Open High Low Close Volume"));
    // The language shows in the window only until OK.
    QCOMPARE(w.state.strTaal, QStringLiteral("English"));
}

// Input is filtered as it is set: "A1,B" loses its digit and comma to become "AB", and "x4," keeps
// only the digit "4".
void tst_SettingsForm::textFieldAndNumberInput()
{
    Window w;
    OutputFormatDesigner& designer = w.form->designer();
    designer.SetTextField(QStringLiteral("A1,B"));
    QCOMPARE(designer.textField(), QStringLiteral("AB"));
    designer.SetNumber(FormatColumn::Open, QStringLiteral("x4,"));
    QCOMPARE(designer.column(FormatColumn::Open).number, QStringLiteral("4"));
}

// Choosing "," as decimal moves the delimiter to ";", and choosing "," as delimiter moves the
// decimal back to "."; either change makes the format the user's own.
void tst_SettingsForm::delimiterAndDecimalGoTogether()
{
    Window w;
    OutputFormatDesigner& designer = w.form->designer();
    designer.ChooseDecimal(QStringLiteral(","));
    QCOMPARE(w.form->values()[Field::Delimiter], QStringLiteral(";"));
    QCOMPARE(w.form->values()[Field::Decimal], QStringLiteral(","));
    designer.ChooseDelimiter(QStringLiteral(","));
    QCOMPARE(w.form->values()[Field::Decimal], QStringLiteral("."));
    // The leading space in " User format" is part of the value the form keeps.
    QCOMPARE(w.form->values()[Field::TaProgram], QStringLiteral(" User format"));
}

// One row per preset the program offers, named after its entry.
void tst_SettingsForm::presetsFillTheDesigner_data()
{
    QTest::addColumn<QString>("entry");
    for (const TaPreset& preset : TaPresets())
        QTest::newRow(qPrintable(preset.entry)) << preset.entry;
}

// Choosing a preset fills the designer and the delimiter, decimal and date fields from that
// preset, while keeping the preset selected.
void tst_SettingsForm::presetsFillTheDesigner()
{
    QFETCH(QString, entry);
    const TaPreset& preset = *FindTaPreset(entry);
    Window w;
    w.form->ChoosePreset(entry);
    const SettingsFormValues& v = w.form->values();
    QCOMPARE(v[Field::TaProgram], entry);  // filling the controls keeps the preset chosen
    QCOMPARE(v[Field::DateFormat], preset.dateFormat);
    QCOMPARE(v[Field::Delimiter], preset.delimiter);
    QCOMPARE(v[Field::Decimal], preset.decimal);
    OutputFormatDesigner& designer = w.form->designer();
    QVERIFY(designer.previewLabel().startsWith(QStringLiteral("Output format: ")));
    // The controls give back the preset's columns, and they check.
    QVERIFY(designer.MaakCheckOutputFormatString(true));
    // Compared through ColumnsOf, so the designer may write the preset's columns in a different
    // order.
    QCOMPARE(ColumnsOf(designer.sWorkingFormat()), ColumnsOf(preset.outputFormat));
    // The user's first change makes it the user's format.
    designer.SetChecked(FormatColumn::OI, !designer.column(FormatColumn::OI).checked);
    QCOMPARE(v[Field::TaProgram], QStringLiteral(" User format"));
}

// Presets also set the arrangement and header boxes and the header text, not only the columns.
void tst_SettingsForm::presetOptions()
{
    Window w;
    w.form->ChoosePreset(QStringLiteral("EffectenBeheer Yahoo Historisch"));
    const SettingsFormValues& v = w.form->values();
    QVERIFY(v[Box::AscendingDates] && v[Box::AddHeader] && v[Box::OneFilePerStock] && !v[Box::AppendFiles]);
    QCOMPARE(v[Field::Header], QStringLiteral("Date,Open,High,Low,Close"));
    QCOMPARE(w.form->designer().previewLabel(),
             QStringLiteral("Output format: Name,Code,YYYY-MM-DD,Open,High,Low,Close,Volume"));
    w.form->ChoosePreset(QStringLiteral("Visionexpert"));
    // Choosing a second preset clears boxes the first one set, e.g. OneFilePerStock and
    // AscendingDates.
    QVERIFY(v[Box::AllInOne] && v[Box::DlListFN] && !v[Box::OneFilePerStock] && !v[Box::AscendingDates]);
    QCOMPARE(v[Field::Header], QStringLiteral("<TICKER>,<NAME>,<DTYYMMDD>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>"));
    w.form->ChoosePreset(QStringLiteral("Excel ; ,"));
    QCOMPARE(v[Field::Delimiter], QStringLiteral(";"));
    QCOMPARE(v[Field::Decimal], QStringLiteral(","));
}

// Each row is a sequence of clicks applied in order, then the boxes that must end on and those
// that must end off.
void tst_SettingsForm::boxRules_data()
{
    QTest::addColumn<Clicks>("clicks");
    QTest::addColumn<QList<Box>>("on");
    QTest::addColumn<QList<Box>>("off");
    using B = Box;
    // Clearing the only chosen arrangement moves the choice to another one: clearing per stock
    // turns on per day, and clearing per day turns on per stock.
    QTest::newRow("clearing the only arrangement: per stock")
        << Clicks{{B::OneFilePerStock, true}, {B::OneFilePerStock, false}} << QList<B>{B::OneFilePerDay}
        << QList<B>{B::OneFilePerStock, B::AllInOne};
    QTest::newRow("clearing the only arrangement: per date")
        << Clicks{{B::OneFilePerDay, true}, {B::OneFilePerDay, false}} << QList<B>{B::OneFilePerStock}
        << QList<B>{B::OneFilePerDay};
    QTest::newRow("per date clears header and append")
        << Clicks{{B::AddHeader, true}, {B::AppendFiles, true}, {B::OneFilePerDay, true}} << QList<B>{B::OneFilePerDay}
        << QList<B>{B::OneFilePerStock, B::AddHeader, B::AppendFiles};
    // Appending to all-in-one files moves the arrangement back to per stock, turns Overwrite on
    // and drops the date part of the name.
    QTest::newRow("append") << Clicks{{B::AllInOne, true}, {B::AppendFiles, true}}
                            << QList<B>{B::AppendFiles, B::Overwrite, B::OneFilePerStock}
                            << QList<B>{B::DateFN, B::AllInOne};
    QTest::newRow("clearing overwrite clears append") << Clicks{{B::AppendFiles, true}, {B::Overwrite, false}}
                                                      << QList<B>{} << QList<B>{B::AppendFiles, B::Overwrite};
    QTest::newRow("fixed name and overwrite exclude each other")
        << Clicks{{B::FixedName, true}, {B::Overwrite, true}} << QList<B>{B::Overwrite} << QList<B>{B::FixedName};
    QTest::newRow("all in one with a fixed name keeps the parts")
        << Clicks{{B::FixedName, true}, {B::AllInOne, true}} << QList<B>{B::AllInOne, B::CodeFN}
        << QList<B>{B::DlListFN};
    // Clearing name, date and then code in turn leaves code on, so the name keeps at least one
    // part.
    QTest::newRow("the last part cleared: code") << Clicks{{B::NameFN, false}, {B::DateFN, false}, {B::CodeFN, false}}
                                                 << QList<B>{B::CodeFN} << QList<B>{B::NameFN, B::DateFN};
    QTest::newRow("header needs a file per stock")
        << Clicks{{B::OneFilePerDay, true}, {B::AddHeader, true}} << QList<B>{B::OneFilePerStock, B::AddHeader}
        << QList<B>{B::OneFilePerDay};
    // Clearing the fixed download time also clears automatic start and shut-down, which were set
    // while it was on.
    QTest::newRow("no fixed time, no automatic start") << Clicks{{B::FixedDownloadTime, true},
                                                                 {B::AutoStart, true},
                                                                 {B::AutoShutDown, true},
                                                                 {B::FixedDownloadTime, false}}
                                                       << QList<B>{} << QList<B>{B::AutoStart, B::AutoShutDown};
}

// Each click goes through Set, so the form's rules act after every single click and not just on
// the final set of boxes.
void tst_SettingsForm::boxRules()
{
    QFETCH(Clicks, clicks);
    QFETCH(QList<Box>, on);
    QFETCH(QList<Box>, off);
    Window w;
    for (const auto& [box, checked] : clicks)
        w.form->Set(box, checked);
    const SettingsFormValues& v = w.form->values();
    for (Box box : on)
        QVERIFY2(v[box], QByteArray::number(static_cast<int>(box)));
    for (Box box : off)
        QVERIFY2(!v[box], QByteArray::number(static_cast<int>(box)));
    // Exactly one arrangement is always chosen.
    QCOMPARE(int(v[Box::OneFilePerDay]) + int(v[Box::OneFilePerStock]) + int(v[Box::AllInOne]), 1);
}

// In all-in-one mode the download list part replaces code and name; clearing it restores them and
// returns to one file per stock.
void tst_SettingsForm::downloadListPartStandsInForTheOthers()
{
    Window w;
    const SettingsFormValues& v = w.form->values();
    // Clearing the date part first means only code and name are on before the arrangement changes.
    w.form->Set(Box::DateFN, false);  // code and name stay
    w.form->Set(Box::AllInOne, true);
    QVERIFY(v[Box::DlListFN] && !v[Box::CodeFN] && !v[Box::NameFN] && !v[Box::DateFN]);
    w.form->Set(Box::DlListFN, false);
    QVERIFY(v[Box::CodeFN] && v[Box::NameFN] && !v[Box::DateFN]);
    QVERIFY(!v[Box::AllInOne] && v[Box::OneFilePerStock]);
    // Checking the name part clears the list part.
    w.form->Set(Box::DlListFN, true);
    w.form->Set(Box::NameFN, true);
    QVERIFY(!v[Box::DlListFN] && v[Box::NameFN]);
}

// Each row sets which name parts are on and the extension, with the example the window should
// show.
void tst_SettingsForm::fileNameExample_data()
{
    QTest::addColumn<QList<Box>>("parts");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("example");
    QTest::newRow("code") << QList<Box>{Box::CodeFN} << QStringLiteral("csv") << QStringLiteral("Example: MCD.csv");
    QTest::newRow("code and name") << QList<Box>{Box::CodeFN, Box::NameFN} << QStringLiteral("txt")
                                   << QStringLiteral("Example: MCD - McDonald.txt");
    QTest::newRow("date") << QList<Box>{Box::DateFN} << QStringLiteral("csv")
                          << QStringLiteral("Example: 2024-03-05.csv");
    // With all three parts the order is date, code, name, joined by " - ".
    QTest::newRow("date, code and name") << QList<Box>{Box::DateFN, Box::CodeFN, Box::NameFN} << QStringLiteral("prn")
                                         << QStringLiteral("Example: 2024-03-05 - MCD - McDonald.prn");
    // The list name comes from the context's list file "US Tech List.csv" and is shown as "US
    // Tech".
    QTest::newRow("list name") << QList<Box>{Box::DlListFN} << QStringLiteral("csv")
                               << QStringLiteral("Example: US Tech.csv");
}

// The example is the name a run gives the file, whatever the parts, the date and the extension.
void tst_SettingsForm::fileNameExample()
{
    QFETCH(QList<Box>, parts);
    QFETCH(QString, extension);
    QFETCH(QString, example);
    // Fixes the date the example uses; Clock::reset is called after setting the variable and again
    // after unsetting it.
    qputenv("PRICEGLEANER_NOW", "2024-03-05T12:00:00");
    Clock::reset();
    // The context carries the download list file name the list part is built from.
    Window w(MainWindowContext{0, QStringLiteral("US Tech List.csv"), true});
    for (Box part : {Box::CodeFN, Box::NameFN, Box::DateFN, Box::DlListFN})
        w.values()[part] = parts.contains(part);
    w.values()[Field::AutomaticExtension] = extension;
    const QString shown = w.form->FileNameExample();
    QCOMPARE(shown, example);

    // Applies the form to the state, so the real file name functions below see the same parts and
    // extension.
    w.form->Apply();
    w.state.cboDownloadListText = QStringLiteral("US Tech List.csv");
    w.state.bList = true;
    const QString folder = w.home.path(QStringLiteral("out/"));
    // Picks the same name function a run would use for the chosen parts: the list name or a name
    // built for one stock.
    const QString written = w.state.bDLlistFN
                                ? DLlistFileName(w.state, folder)
                                : FileNameForStock(w.state, QStringLiteral("MCD"), QStringLiteral("McDonald"), folder);
    // The written path starts with the folder, so slicing off folder.size() characters leaves just
    // the file name to compare with the example.
    QCOMPARE(shown, QStringLiteral("Example: ") + written.sliced(folder.size()));
    qunsetenv("PRICEGLEANER_NOW");
    Clock::reset();
}

// Checks the layout of the composed settings text and that reading it back gives the same fields
// and boxes.
void tst_SettingsForm::windowFileLinesAndRoundTrip()
{
    Window w;
    SettingsFormValues& v = w.values();
    v[Field::KeyTiingo] = QStringLiteral("tiingo-key");
    v[Field::Header] = QStringLiteral("Date,Close");
    v[Box::RememberLastDownload] = false;
    w.state.sMktDataRateLimitRemaining = QStringLiteral("x-api-ratelimit-remaining: 87");
    // The 3 is the last used list, which appears as "Last used list=3".
    const QString text = ComposeSettingsWindowText(v, 3, w.state);
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // The text ends in CRLF, so the split leaves one empty element after the 60 lines.
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.size(), 60);
    QCOMPARE(lines[8], QStringLiteral("Last used list=3"));
    // With RememberLastDownload off, this line holds only its key and no "=" or value.
    QCOMPARE(lines[16], QStringLiteral("Today"));  // not remembered: the bare key
    // Only the number after the header's colon is kept, space included:
    // "x-api-ratelimit-remaining: 87" gives "= 87".
    QCOMPARE(lines[55], QStringLiteral("Market Data Credits= 87"));
    QCOMPARE(lines[56], QStringLiteral("Include today in Historical=0"));
    QCOMPARE(lines[57], QStringLiteral("Requests at once=4"));
    QCOMPARE(lines[58], QStringLiteral("Rewrite changed history=1"));
    QCOMPARE(lines[59], QStringLiteral("Leave out failed quotes=0"));
    // The first nine lines must carry these keys in this order.
    const char* const keys[] = {"OpslagPad", "TempPad",    "Output-formaat", "Datum-formaat", "Scheiding",
                                "Taal",      "TA-program", "Landcode",       "Last used list"};
    for (int i = 0; i < 9; ++i)
        QCOMPARE(lines[i].section(u'=', 0, 0), QLatin1String(keys[i]));
    bool missing = true;
    // missing is set true first so the check sees ReadFormValues clear it.
    const SettingsFormValues back = ReadFormValues(lines, w.state, missing);
    QVERIFY(!missing);
    QCOMPARE(back.fields, v.fields);
    QCOMPARE(back.boxes, v.boxes);
}

// The exit save must find its lines by key, not by position, and write "Last used list" exactly
// once.
void tst_SettingsForm::exitSaveRestoresItsLines()
{
    Window w;
    // A hand-edited order: "Last used list" is not the ninth line, and an API key is.
    QStringList lines = ComposeSettingsWindowText(w.form->values(), 0, w.state).split(QStringLiteral("\r\n"));
    // Moves "Last used list" from index 8 to 20, then the line at index 44 up to index 8.
    lines.move(8, 20);
    lines.move(44, 8);
    w.state.bRememberDownloadSettings = true;
    w.state.source = Source::Tiingo;
    ExitSelection selection;
    selection.list = 2;
    // selection.list is 2, so the saved text must hold "Last used list=2" in place of the composed
    // 0.
    const QString saved = ExitSettingsText(lines.join(QStringLiteral("\r\n")), w.state, selection);
    for (const char* key :
         {"DlSource=Tiingo", "Tiingo Counter=0", "Market Stack Used=", "EODHD Used=", "Check for updates=",
          "WindowX-pos=", "WindowY-pos=", "Tiingo Time Counter=", "Alpha Vantage API Key=", "Last used list=2"})
        QVERIFY2(saved.contains(QLatin1String(key)), key);
    QCOMPARE(saved.count(QStringLiteral("Last used list=")), 1);
}

// With no settings file, Load reports that none was found, fills the defaults and writes a new
// file.
void tst_SettingsForm::firstOpenWithoutSettings()
{
    Window w;
    QVERIFY(w.form->Load());
    QCOMPARE(w.dialogs.notifications, QStringList{w.state.text(TextId::SettingsNotFound)});
    const SettingsFormValues& v = w.form->values();
    QCOMPARE(v[Field::TaProgram], QStringLiteral("MetaStock ASCII 8 columns"));
    QCOMPARE(v[Field::DateFormat], QStringLiteral("YYYYMMDD"));
    QVERIFY(v[Box::Overwrite]);  // a new file replaces re-run files instead of adding numbered copies
    QCOMPARE(w.form->designer().sWorkingFormat(),
             QStringLiteral("Code,0,Text,1,TextField,D,Date,2,Open,3,High,4,Low,5,Close,6,Volume,7,"));
    // Taking the first 58 lines and still finding 58 shows the new file has at least that many
    // lines.
    QCOMPARE(w.settingsLines().mid(0, 58).size(), 58);
    QCOMPARE(w.settingsLines()[56], QStringLiteral("Include today in Historical=0"));
    QCOMPARE(w.settingsLines()[57], QStringLiteral("Requests at once=4"));
    // The new file's first line stores the home's Documents folder.
    QVERIFY(w.settings().startsWith("OpslagPad=" + w.home.path(QStringLiteral("Documents")).toUtf8()));
}

// The new user's file and two composed texts are compared byte for byte against stored golden
// files, with the home path passed to the comparison.
void tst_SettingsForm::windowFileBytes()
{
    // Fixed before Load, since the new file is written during Load and is compared against a
    // stored file.
    qputenv("PRICEGLEANER_NOW", "2024-01-31T18:00:00");
    Clock::reset();
    Window w;
    QVERIFY(w.form->Load());
    qunsetenv("PRICEGLEANER_NOW");
    Clock::reset();
    QVERIFY(MatchesSettingsGolden(w.settings(), QStringLiteral("window-new-user.ini"), w.home.path()));

    // Every control away from what a new user sees, each text box with a text of its own, so
    // that each control is seen to land on its own line.
    SettingsFormValues& v = w.values();
    // Flips each box from the new user's value, so every box appears with the opposite value.
    for (bool& box : v.boxes)
        box = !box;
    for (std::size_t i = 0; i < FieldCount; ++i)
        v.fields[i] = QStringLiteral("f%1").arg(i);
    for (std::size_t i = 0; i < v.remembered.size(); ++i)
        v.remembered[i] = QString::number(10 + i);
    w.state.sMktDataRateLimitRemaining = QStringLiteral("x-api-ratelimit-remaining: 87");
    const QString flipped = ComposeSettingsWindowText(v, 4, w.state);
    QVERIFY(MatchesSettingsGolden(flipped.toUtf8(), QStringLiteral("window-every-control.ini"), w.home.path()));
    // A second text with RememberLastDownload on, since lines such as "Today" are written
    // differently when remembered.
    v[Box::RememberLastDownload] = true;
    const QString remembered = ComposeSettingsWindowText(v, 4, w.state);
    QVERIFY(MatchesSettingsGolden(remembered.toUtf8(), QStringLiteral("window-remembered.ini"), w.home.path()));
}

// One row per stored TA-program, language and delimiter value, each as the complete line a file
// holds.
void tst_SettingsForm::storedValuesUsersFilesCarry_data()
{
    // Spelled out as users' files hold them: renaming one of these entries in the program would
    // leave every file that names it showing a value the window does not offer.
    QTest::addColumn<QString>("line");
    for (const char* preset :
         {"Plotkeeper", "MetaStock ASCII 7 columns", "MetaStock ASCII 8 columns", "MetaStock ASCII with names",
          "Quicken", "Stock Screener Pro", "SuperCharts ASCII", "Windows Wallstreet", "Advanced Get ASCII",
          "AIQ Trading Expert Pro", "EzyCharts", "Excel , .", "Excel ; ,", "Standard csv", "MetaTrader 4",
          "EffectenBeheer slotkoersen", "EffectenBeheer Yahoo Historisch", "Visionexpert"})
        QTest::newRow(preset) << u"TA-program="_s + QLatin1String(preset);
    for (const char* line :
         {"Taal=English", "Taal=Nederlands", "Scheiding=,", "Scheiding=;", "Scheiding=|", "Scheiding=tab"})
        QTest::newRow(line) << QString::fromLatin1(line);
}

// The window offers what a user's file names, and OK's save writes it back as it was.
void tst_SettingsForm::storedValuesUsersFilesCarry()
{
    // The planted file holds the storage path line followed by the row's line, nothing else.
    QFETCH(QString, line);
    Window w;
    w.home.write(SettingsFile,
                 (u"OpslagPad="_s + w.home.path(u"Documents/"_s) + u"\r\n"_s + line + u"\r\n"_s).toUtf8());
    QVERIFY(w.form->Load());
    const QString key = line.section(u'=', 0, 0);
    const QString value = line.section(u'=', 1);
    QStringList offered;
    if (key == u"TA-program"_s) {
        for (const TaPreset& preset : TaPresets())
            offered << preset.entry;
    } else {
        // Taal lines are checked against the offered languages, Scheiding lines against the
        // offered delimiters.
        offered = key == u"Taal"_s ? SettingsForm::Languages() : SettingsForm::Delimiters();
    }
    QVERIFY2(offered.contains(value), qPrintable(value));
    QVERIFY(w.form->BewaarSettings());
    // The same line, key and value, must come back unchanged after the save.
    QVERIFY(w.settingsLines().contains(line));
}

// The planted file mixes CRLF and bare LF ends with blank lines; Load rewrites it with CRLF ends
// and no blank lines.
void tst_SettingsForm::blankLinesAreRemovedOnOpen()
{
    Window w;
    w.home.write(SettingsFile, "OpslagPad=/tmp/\r\n\r\nTiingo API key=abc\n\nTaal=Nederlands\r\n");
    QVERIFY(w.form->Load());
    QCOMPARE(w.settings(), QByteArray("OpslagPad=/tmp/\r\nTiingo API key=abc\r\nTaal=Nederlands\r\n"));
    QCOMPARE(w.form->values()[Field::KeyTiingo], QStringLiteral("abc"));
    // Taal=Nederlands switches the window's own texts, so the general page reads "Algemeen".
    QCOMPARE(w.form->text(TextId::GeneralPage), QStringLiteral("Algemeen"));
    // The file exists, so Load shows no "not found" notification.
    QVERIFY(w.dialogs.notifications.isEmpty());
}

// Load reports failure on a settings path it cannot read as text, and leaves the link in place
// instead of replacing it with a new file.
void tst_SettingsForm::unreadableSettingsAreLeftAlone()
{
    Window w;
    const QString path = w.home.path(SettingsFile);
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
    QVERIFY(!w.form->Load());
    QVERIFY(QFileInfo(path).isSymLink());
}

// OK refuses bad input with a message each time, without writing the file or calling any main
// window hook.
void tst_SettingsForm::okRefusesBadInput()
{
    Window w;
    QVERIFY(w.form->Load());
    const QByteArray before = w.settings();
    // Cleared after Load so only the messages OK shows are compared.
    w.dialogs.notifications.clear();
    w.form->Set(Box::FixedName, true);
    // A one-character fixed name is refused as empty.
    w.form->SetField(Field::FixedFileName, QStringLiteral("q"));  // one character counts as empty
    QVERIFY(!w.form->Ok());
    QCOMPARE(w.dialogs.notifications, QStringList{w.state.text(TextId::FixedNameEmpty)});
    w.form->SetField(Field::FixedFileName, QStringLiteral("quotes"));
    // Open=2 repeats column number 2, which the default format already gives to Date.
    w.form->designer().SetNumber(FormatColumn::Open, QStringLiteral("2"));
    // With bShowNotif on, OK also asks a question about the column numbers besides the
    // notification.
    w.state.bShowNotif = true;
    QVERIFY(!w.form->Ok());
    QCOMPARE(w.dialogs.notifications.last(), QStringLiteral("Column number 2 is found more than once!"));
    QCOMPARE(w.dialogs.questions, QStringList{w.state.text(TextId::ColumnNumbersIncorrect)});
    QCOMPARE(w.settings(), before);
    QVERIFY(w.followed.isEmpty());
}

// OK writes each changed value to the file, applies it to the state and runs the hooks in a fixed
// order: language, schedule, run line, sources.
void tst_SettingsForm::okSavesAndApplies()
{
    Window w;
    QVERIFY(w.form->Load());
    w.form->SetField(Field::KeyTiingo, QStringLiteral("tiingo-key"));
    w.form->ChooseLanguage(QStringLiteral("Nederlands"));
    w.form->Set(Box::FixedDownloadTime, true);
    w.form->SetField(Field::Hour, QStringLiteral("18"));
    w.form->SetField(Field::Minute, QStringLiteral("05"));
    w.form->designer().ChooseDelimiter(QStringLiteral("tab"));
    w.form->Set(Box::FixedName, true);
    w.form->SetField(Field::FixedFileName, QStringLiteral("quotes"));
    w.form->SetField(Field::FixedExtension, QStringLiteral("txt"));
    QVERIFY(w.form->Ok());
    // "In&stellingen" is the Settings text in Dutch, showing the language was applied before the
    // hook ran.
    QCOMPARE(w.followed, (QStringList{u"language In&stellingen"_s, u"schedule 1"_s, u"run line"_s, u"sources 1"_s}));
    QCOMPARE(w.state.sTiingoAPIkey, QStringLiteral("tiingo-key"));
    QCOMPARE(w.state.strTaal, QStringLiteral("Nederlands"));
    QVERIFY(w.state.strHTMLHelpFilePath.endsWith(QStringLiteral("/Nederlands/")));
    // Hour and minute are joined with a comma: "18" and "05" give "18,05".
    QCOMPARE(w.state.sDLtime, QStringLiteral("18,05"));
    // The state holds the tab character, while the file keeps the word "tab".
    QCOMPARE(w.state.strDelimiter, QStringLiteral("\t"));
    QVERIFY(!w.state.bAutomaticFileName);
    QCOMPARE(w.state.strFixedFilename, QStringLiteral("quotes"));
    QCOMPARE(w.state.strFileExtension, QStringLiteral("txt"));
    const QByteArray file = w.settings();
    for (const char* line : {"Tiingo API key=tiingo-key\r\n", "Taal=Nederlands\r\n", "Fixed time=18,05\r\n",
                             "Scheiding=tab\r\n", "Fixed file name=quotes\r\n", "File extension=txt\r\n"})
        QVERIFY2(file.contains(line), line);
    // The saved file must not be readable by group or others, since it holds API keys.
    QCOMPARE(QFile(w.home.path(SettingsFile)).permissions() & (QFile::ReadOther | QFile::ReadGroup),
             QFileDevice::Permissions());
}

// Stored values are shown within the offered range: missing or text gives 4, 12 is lowered to 8
// and 0 raised to 1.
void tst_SettingsForm::requestsAtOnceShownAndApplied_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("missing") << QByteArray() << u"4"_s;
    QTest::newRow("7") << QByteArray("Requests at once=7\r\n") << u"7"_s;
    QTest::newRow("12 is the most") << QByteArray("Requests at once=12\r\n") << u"8"_s;
    QTest::newRow("0 is the least") << QByteArray("Requests at once=0\r\n") << u"1"_s;
    QTest::newRow("text") << QByteArray("Requests at once=all\r\n") << u"4"_s;
}

// The window shows a number it offers, and OK saves and applies it.
void tst_SettingsForm::requestsAtOnceShownAndApplied()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    Window w;
    // The planted file has only the storage path and the row's line, which may be empty.
    w.home.write(SettingsFile, (u"OpslagPad="_s + w.home.path(u"Documents/"_s) + u"\r\n"_s).toUtf8() + line);
    QVERIFY(w.form->Load());
    QCOMPARE(w.form->values()[Field::RequestsAtOnce], shown);
    // Whatever was stored, the shown value must be one of the choices the window offers.
    QVERIFY(SettingsForm::RequestsAtOnceChoices().contains(shown));
    QVERIFY(w.form->Ok());
    QCOMPARE(w.state.iRequestsAtOnceSetting, shown.toInt());
    // Surrounded by CRLFs, so the match is a complete line.
    QVERIFY(w.settings().contains("\r\nRequests at once=" + shown.toUtf8() + "\r\n"));
}

// OK applies the Alpha Vantage limit at once: the next run on the paid plan keeps to it.
void tst_SettingsForm::alphaVantageRateLimitApplied()
{
    Window w;
    w.home.write(SettingsFile,
                 (u"OpslagPad="_s + w.home.path(u"Documents/"_s) + u"\r\nAlpha Vantage Rate Limit=150\r\n"_s).toUtf8());
    QVERIFY(w.form->Load());
    QCOMPARE(w.form->values()[Field::LimitAlphaVantage], u"150"_s);
    w.form->SetField(Field::LimitAlphaVantage, u"90"_s);
    QVERIFY(w.form->Ok());
    QCOMPARE(w.state.iAlphaVantageRateLimit, 90);
}

// Runs once with RememberLastDownload on and once with it off.
void tst_SettingsForm::okKeepsWhatTheExitSaveWrites_data()
{
    QTest::addColumn<bool>("remember");
    QTest::newRow("remembering the last download") << true;
    QTest::newRow("not remembering: the exit save writes nothing") << false;
}

// After OK the file already holds the lines the exit save would write, with the program's values,
// so that a crash or a kill before the exit loses none of them.
void tst_SettingsForm::okKeepsWhatTheExitSaveWrites()
{
    // Source, credits and the update check are set on the state after Load, as if the program had
    // changed them while running.
    QFETCH(bool, remember);
    Window w;
    // The place hook returns these values; the first two are checked as the window's left and top
    // after reading back.
    w.place = {1500, 750, 9000};
    QVERIFY(w.form->Load());
    w.state.source = Source::EodHd;
    w.state.sMktStackRemaining = QStringLiteral("41");
    w.state.sMktDataRateLimitRemaining = QStringLiteral("x-api-ratelimit-remaining: 77");
    w.state.bCheckForUpdates = false;
    w.form->Set(Box::RememberLastDownload, remember);
    QVERIFY(w.form->Ok());

    // A fresh state reads the file the way a program start would, so only what OK wrote can show
    // up here.
    AppState back;
    ProgramPaths paths(back, w.home.folders);
    paths.SetProgramPaths();
    std::optional<int> left, top;
    SettingsWindowHooks hooks;
    // Captures the position the reader asks the main window to move to; both stay empty if it
    // never asks.
    hooks.moveWindow = [&](std::optional<int> x, std::optional<int> y) {
        left = x;
        top = y;
    };
    QVERIFY(SettingsReader(back, paths, hooks).ReadAndCorrectSettings());
    if (!remember) {
        // Without remembering, the file has no source line, so the fresh state keeps Tiingo, and
        // the reader never moves the window.
        QCOMPARE(back.source, Source::Tiingo);  // no source line: the start's own
        QVERIFY(!left && !top);
        return;
    }
    QCOMPARE(back.source, Source::EodHd);
    QCOMPARE(left, 1500);
    QCOMPARE(top, 750);
    QCOMPARE(back.sMktStackRemaining, QStringLiteral("41"));
    // Only the part after the header's colon is stored, so "x-api-ratelimit-remaining: 77" reads
    // back as " 77".
    QCOMPARE(back.sMktDataRateLimitRemaining, QStringLiteral(" 77"));
    QVERIFY(!back.bCheckForUpdates);
    const QStringList lines = w.settingsLines();
    for (const char* line : {"Tiingo Counter=0", "EODHD Used="})
        QVERIFY2(lines.contains(QLatin1String(line)), line);
    // A length over 20 shows the time counter line holds a value and not just its key.
    QVERIFY(lines.filter(QStringLiteral("Tiingo Time Counter=")).constFirst().size() > 20);
}

QTEST_GUILESS_MAIN(tst_SettingsForm)
#include "tst_settingsform.moc"
