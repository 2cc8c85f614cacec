#include "lists/DownloadListCheck.h"
#include "lists/ListEditor.h"
#include "lists/ListFiles.h"
#include "lists/ListSelectorModel.h"
#include "state/AppState.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHome.h"
#include "texts/TextIds.h"
#include "texts/Texts.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {
const QString Default = ListFile::DefaultName;

QByteArray Fixture(const QString& name)
{
    QFile f(QStringLiteral(PG_TEST_DATA "/lists/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A list folder, English texts, notifications on, help pages present, dialogs and shell recorded.
struct Lists {
    TestHome home;
    AppState state;
    ScriptedDialogs dialogs;
    RecordingShell shell;
    ListSelectorModel main{state};

    Lists()
    {
        ApplyLanguageTexts(state, QStringLiteral("English"));
        state.sDownloadListPath = home.path(QStringLiteral("lists/"));
        state.strHTMLHelpFilePath = home.path(QStringLiteral("help/"));
        state.bShowNotif = true;
        QDir().mkpath(state.sDownloadListPath);
        home.write(QStringLiteral("help/30.html"), "<p>lists</p>");
    }
    void list(const QString& name, const QByteArray& bytes) const
    {
        home.write(QStringLiteral("lists/") + name, bytes);
    }
    QByteArray file(const QString& name) const { return home.read(QStringLiteral("lists/") + name); }
    bool exists(const QString& name) const { return QFile::exists(state.sDownloadListPath + name); }
    // The main window after start-up with the given list selected.
    void startWith(const QString& name)
    {
        main.FillDownloadListNames();
        main.setCurrentIndex(static_cast<int>(main.names().indexOf(name)));
    }
};
}  // namespace

class tst_Lists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void findsListsByExactEnding();
    void correctsOneFaultPerEntryAndRead_data();
    void correctsOneFaultPerEntryAndRead();
    void findInvalidChar_data();
    void findInvalidChar();
    void mangledListIsWrittenBackOnceCleanListNever();
    void windows1252ListIsCorrectedInItsEncoding();
    void fileNameKeysAndNames_data();
    void fileNameKeysAndNames();

    void emptyFolderGetsTheDefaultList();
    void selectingReadsUnlessTheProgramMoves();
    void lastUsedListAndTickers();

    void editorEntries();
    void editorEnterTakesNoStaleName_data();
    void editorEnterTakesNoStaleName();
    void editorFilesOfCodes();
    void editorCreatesRenamesAndDeletesLists();
    void editorOpenCases();
};

void tst_Lists::findsListsByExactEnding()
{
    Lists l;
    l.list(QStringLiteral("A List.csv"), "A,1\r\n");
    l.list(QStringLiteral("b list.csv"), "B,1\r\n");
    l.list(QStringLiteral("Notes.csv"), "N,1\r\n");
    l.list(QStringLiteral("Comma, Inc List.csv"), "C,1\r\n");
    QStringList names;
    QVERIFY(EnumerateLists(l.state.sDownloadListPath, ListFile::Ending, names));
    SortLikeSelector(names);
    QCOMPARE(names, (QStringList{QStringLiteral("A List.csv"), QStringLiteral("Comma, Inc List.csv")}));
    QVERIFY(!EnumerateLists(l.home.path(QStringLiteral("nowhere")), ListFile::Ending, names));
    QVERIFY(names.isEmpty());
}

void tst_Lists::correctsOneFaultPerEntryAndRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("corrected");  // after one check; equal to `text` when nothing changes
    QTest::newRow("clean") << "AAPL,Apple Inc\r\nBRK.B,Berkshire"
                           << "AAPL,Apple Inc\r\nBRK.B,Berkshire";
    QTest::newRow("one line end at the end stays") << "AAPL,Apple\r\n"
                                                   << "AAPL,Apple\r\n";
    QTest::newRow("bare code stays") << "MSFT\r\nKO,Coca-Cola"
                                     << "MSFT\r\nKO,Coca-Cola";
    QTest::newRow("leading line break stays") << "\r\nKO,Coca-Cola"
                                              << "\r\nKO,Coca-Cola";
    QTest::newRow("second comma") << "ABC,Alpha, Inc."
                                  << "ABC,Alpha; Inc.";
    QTest::newRow("third field and trailing comma") << "C,Name,Third,"
                                                    << "C,Name;Third";
    QTest::newRow("commas only") << ",,,"
                                 << "";
    QTest::newRow("colon in code") << "BRK:B,Berkshire"
                                   << "BRK-B,Berkshire";
    QTest::newRow("first reserved kind only") << "A<B>,Name>"
                                              << "A-B>,Name>";
    QTest::newRow("quotes before reserved") << "X,\"Quoted\" Name?"
                                            << "X,Quoted Name?";
    QTest::newRow("several commas: commas only") << "A,B,\"C\""
                                                 << "A,B;\"C\"";
    QTest::newRow("blank lines") << "A,1\r\n\r\n\r\nB,2\r\n"
                                 << "A,1\r\nB,2";
    QTest::newRow("LF-only text read as CR LF") << WithCrLf(QStringLiteral("A,1\n\nB:2,x\n")) << "A,1\r\nB-2,x";
}

void tst_Lists::correctsOneFaultPerEntryAndRead()
{
    QFETCH(QString, text);
    QFETCH(QString, corrected);
    QString checked = text;
    QCOMPARE(CorrectListText(checked), corrected != text);
    QCOMPARE(checked, corrected);
}

void tst_Lists::findInvalidChar_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("index");  // -1: clean, the index untouched
    QTest::newRow("clean") << "BRK.B,Berkshire (B) & Co" << -1;
    QTest::newRow("quote first") << "A*,\"B\"" << 0;
    QTest::newRow("order of the reserved text") << "A?|,<" << 1;
    QTest::newRow("backslash") << "A\\B,C" << 5;
    QTest::newRow("star") << "A*B,C" << 8;
}

void tst_Lists::findInvalidChar()
{
    QFETCH(QString, entry);
    QFETCH(int, index);
    int found = -1;
    QCOMPARE(FindInvalidChar(entry, found), index == -1);
    QCOMPARE(found, index);
}

void tst_Lists::mangledListIsWrittenBackOnceCleanListNever()
{
    Lists l;
    const QString name = QStringLiteral("Mangled List.csv");
    l.list(name, Fixture(name));
    bool read = false;
    QString text = ReadListFile(l.state, name, read);
    QVERIFY(read && CheckDownloadList(l.state, text, name));
    const QByteArray corrected =
        "AAPL,Apple Inc\r\nMSFT-X,Microsoft\r\nABC,Alpha; Inc.\r\nC,N;F\r\nBARE\r\nKO,Coca-Cola";
    QCOMPARE(text.toUtf8(), corrected);
    QCOMPARE(l.file(name), corrected + "\r\n");
    QCOMPARE(l.dialogs.notifications, QStringList{l.state.text(TextId::ListCorrected)});

    // The next read finds nothing; nothing is written or said.
    text = ReadListFile(l.state, name, read);
    QVERIFY(CheckDownloadList(l.state, text, name));
    QCOMPARE(l.dialogs.notifications.size(), 1);

    // A clean list saved with LF line ends reads as clean and keeps its bytes.
    l.list(QStringLiteral("Unix List.csv"), "KO,Coca-Cola\nPG,Procter\n");
    text = ReadListFile(l.state, QStringLiteral("Unix List.csv"), read);
    QCOMPARE(text, QStringLiteral("KO,Coca-Cola\r\nPG,Procter\r\n"));
    QVERIFY(CheckDownloadList(l.state, text, QStringLiteral("Unix List.csv")));
    QCOMPARE(l.file(QStringLiteral("Unix List.csv")), QByteArray("KO,Coca-Cola\nPG,Procter\n"));

    // Without notifications the correction happens all the same, silently.
    l.state.bShowNotif = false;
    text = QStringLiteral("A,B,C");
    QVERIFY(CheckDownloadList(l.state, text, QStringLiteral("Quiet List.csv")));
    QCOMPARE(l.file(QStringLiteral("Quiet List.csv")), QByteArray("A,B;C\r\n"));
    QCOMPARE(l.dialogs.notifications.size(), 1);
    QString empty;
    QVERIFY(!CheckDownloadList(l.state, empty, name));
}

// A list saved on Windows in Windows-1252, with a quote to correct: read as such, and the
// correction written back in Windows-1252, so "Société" and "€" survive.
void tst_Lists::windows1252ListIsCorrectedInItsEncoding()
{
    Lists l;
    const QString name = QStringLiteral("Paris List.csv");
    l.list(name, "GLE.PA,Soci\xe9t\xe9 G\xe9n\xe9rale \"SG\"\r\nEUR,\x80 \x96 cash\r\n");
    l.startWith(name);
    QCOMPARE(l.state.strAlleCodes, u"GLE.PA,Société Générale SG\r\nEUR,€ – cash"_qs);
    QCOMPARE(l.file(name), QByteArray("GLE.PA,Soci\xe9t\xe9 G\xe9n\xe9rale SG\r\nEUR,\x80 \x96 cash\r\n"));
    // A UTF-8 list stays UTF-8.
    l.list(QStringLiteral("Utf8 List.csv"), "GLE.PA,Soci\xc3\xa9t\xc3\xa9 \"SG\"\r\n");
    bool read = false;
    TextEncoding encoding = TextEncoding::Windows1252;
    QString text = ReadListFile(l.state, QStringLiteral("Utf8 List.csv"), read, &encoding);
    QVERIFY(read && encoding == TextEncoding::System);
    QVERIFY(CheckDownloadList(l.state, text, QStringLiteral("Utf8 List.csv"), encoding));
    QCOMPARE(l.file(QStringLiteral("Utf8 List.csv")), QByteArray("GLE.PA,Soci\xc3\xa9t\xc3\xa9 SG\r\n"));
}

void tst_Lists::fileNameKeysAndNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "Tech 2024 (v1)_a-b+c.d@e" << true;
    QTest::newRow("accent") << "Één" << false;
    QTest::newRow("comma") << "A, B" << false;
    QTest::newRow("slash") << "sub/evil" << false;
    QTest::newRow("parent") << "../evil" << false;
    QTest::newRow("backslash") << "..\\evil" << false;
    QTest::newRow("hidden") << ".hidden" << false;
    QTest::newRow("blank") << "   " << false;
}

void tst_Lists::fileNameKeysAndNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(IsValidListName(name), valid);
    if (name.size() == 1 || name == u"Tech 2024 (v1)_a-b+c.d@e") {
        for (const QChar c : name)
            QCOMPARE(CheckFnameInput(c.unicode()), valid ? c.unicode() : 0);
    }
    QCOMPARE(CheckFnameInput(8), 8);
    QCOMPARE(CheckFnameInput(u'é'), 0);
    QCOMPARE(CheckFnameInput(u','), 0);
    // The fixed file name's box: a point is typed freely unless it makes the name "..".
    QVERIFY(AcceptsFixedNameKey(QStringLiteral("Quotes."), 7, 7, u'.'));
    QVERIFY(!AcceptsFixedNameKey(QStringLiteral("."), 1, 1, u'.'));
    QVERIFY(!AcceptsFixedNameKey(QStringLiteral("x."), 0, 1, u'.'));
    QVERIFY(AcceptsFixedNameKey(QStringLiteral(".."), 0, 1, u'a'));
    QVERIFY(!AcceptsFixedNameKey(QStringLiteral("Quotes"), 0, 0, u'/'));
}

void tst_Lists::emptyFolderGetsTheDefaultList()
{
    Lists l;
    l.state.bFormLoad = true;
    l.main.RefillNames();
    l.main.ReadSelectedList();
    l.main.FillFunds();
    l.state.bFormLoad = false;

    QCOMPARE(l.main.names(), QStringList{Default});
    QCOMPARE(l.main.currentName(), Default);
    QCOMPARE(l.state.cboDownloadListText, Default);
    const QByteArray bytes = l.file(Default);
    QCOMPARE(bytes.count("\r\n"), 30);
    QVERIFY(bytes.startsWith("AAPL,Apple Inc\r\nAMGN,Amgen Inc\r\n"));
    QVERIFY(bytes.endsWith("\r\nVZ,Verizon Communications Inc\r\nWMT,Walmart Inc\r\n"));
    QVERIFY(bytes.contains(
        "\r\nJNJ,Johnson & Johnson\r\nJPM,JPMorgan Chase & Co\r\nKO,Coca-Cola Co\r\nMCD,McDonald's Corp\r\n"));
    // Lists gone after the first start: the notice says a list was made; no help page opens unasked.
    QCOMPARE(l.dialogs.notifications, QStringList{l.state.text(TextId::ListNotFoundStandardMade)});
    QVERIFY(l.shell.opened.isEmpty());

    QCOMPARE(l.state.cboFondsItems.size(), 30);
    QCOMPARE(l.state.cboFondsItems.first(), QStringLiteral("AAPL,Apple Inc"));
    QCOMPARE(l.state.cboFondsListIndex, 0);
    QCOMPARE(l.state.aCodes.size(), 30);

    // Another fill finds the list and creates nothing.
    l.main.RefillNames();
    QCOMPARE(l.dialogs.notifications.size(), 1);
    QCOMPARE(l.file(Default), bytes);
}

void tst_Lists::selectingReadsUnlessTheProgramMoves()
{
    Lists l;
    l.list(QStringLiteral("b List.csv"), "MSFT,Microsoft\r\nAAPL,Apple\r\n");
    l.list(QStringLiteral("A List.csv"), "KO,Coca-Cola\nPG,Procter\n");
    l.list(QStringLiteral("C List.csv"), "X,1\r\n");
    l.main.FillDownloadListNames();
    QCOMPARE(l.main.names(),
             (QStringList{QStringLiteral("A List.csv"), QStringLiteral("b List.csv"), QStringLiteral("C List.csv")}));

    // The program selecting by name reads nothing; an unknown name leaves the last entry selected.
    l.state.strAlleCodes = QStringLiteral("kept");
    l.main.SelectDownloadList(QStringLiteral("b List.csv"));
    QCOMPARE(l.main.currentIndex(), 1);
    l.main.SelectDownloadList(QStringLiteral("Gone List.csv"));
    QCOMPARE(l.main.currentName(), QStringLiteral("C List.csv"));
    QCOMPARE(l.state.strAlleCodes, QStringLiteral("kept"));
    QVERIFY(!l.state.bFormLoad);

    // The user choosing reads the list (LF-only read as CR LF) and fills the tickers, sorted.
    l.main.setCurrentIndex(0);
    QCOMPARE(l.state.strAlleCodes, QStringLiteral("KO,Coca-Cola\r\nPG,Procter"));
    l.main.setCurrentIndex(1);
    QCOMPARE(l.state.aCodes, (QStringList{QStringLiteral("MSFT,Microsoft"), QStringLiteral("AAPL,Apple")}));
    QCOMPARE(l.state.cboFondsItems, (QStringList{QStringLiteral("AAPL,Apple"), QStringLiteral("MSFT,Microsoft")}));
    QCOMPARE(l.state.cboDownloadListText, QStringLiteral("b List.csv"));

    // While loading, or after the command line read its list, a selection reads nothing.
    for (bool* flag : {&l.state.bFormLoad, &l.state.bSkipReadingDlList}) {
        *flag = true;
        l.main.setCurrentIndex(2);
        QCOMPARE(l.state.cboDownloadListText, QStringLiteral("C List.csv"));
        QVERIFY(l.state.strAlleCodes.startsWith(QStringLiteral("MSFT")));
        *flag = false;
        l.main.setCurrentIndex(1);
    }
}

void tst_Lists::lastUsedListAndTickers()
{
    Lists l;
    l.list(QStringLiteral("A List.csv"), "A,1\r\n");
    l.list(QStringLiteral("B List.csv"), "B,1\r\nBB,2\r\n");
    l.list(QStringLiteral("C List.csv"), "C,1\r\n");
    l.state.bFormLoad = true;
    for (const auto& [lastUsed, expected] : {std::pair{"1", "B List.csv"}, {"5", "A List.csv"}, {"x", "A List.csv"}}) {
        l.state.sLastUsedList = QString::fromLatin1(lastUsed);
        l.state.strAlleCodes.clear();
        ListSelectorModel atStart(l.state);
        atStart.RefillNames();
        atStart.ReadSelectedList();
        QCOMPARE(atStart.currentName(), QString::fromLatin1(expected));
        // Whatever the selector shows is what the tickers come from.
        QVERIFY(l.state.strAlleCodes.startsWith(QString::fromLatin1(expected).left(1) + u','));
    }
    // Fewer than three characters give one empty ticker and an empty selector.
    l.state.strAlleCodes = QStringLiteral("AB");
    l.main.FillFunds();
    QCOMPARE(l.state.aCodes, QStringList{QString()});
    QVERIFY(l.state.cboFondsItems.isEmpty());
    QCOMPARE(l.state.cboFondsListIndex, -1);
    l.state.strAlleCodes = QStringLiteral("B,1\r\n\r\nA,2\r\n\r\n");
    l.main.FillFunds();
    QCOMPARE(l.state.strAlleCodes, QStringLiteral("B,1\r\nA,2"));
    QCOMPARE(l.state.cboFondsItems, (QStringList{QStringLiteral("A,2"), QStringLiteral("B,1")}));

    // A command line's ticker joins the tickers the run reads (not only what a window shows) unless
    // it is there already; the first entry with its code is selected.
    const QStringList tickers{QStringLiteral("A,2"), QStringLiteral("B,1"), QStringLiteral("B,9")};
    for (const auto& [entry, index, count] : {std::tuple{"B,other name", 1, 4}, {"A,2", 0, 3}, {"ZZ,New", 3, 4}}) {
        l.state.cboFondsItems = tickers;
        QSignalSpy shown(&l.main, &ListSelectorModel::fundsChanged);
        l.main.SelectFund(QString::fromLatin1(entry));
        QCOMPARE(l.state.cboFondsListIndex, index);
        QCOMPARE(l.state.cboFondsItems.size(), count);
        QCOMPARE(l.state.cboFondsItems.value(index).section(u',', 0, 0),
                 QString::fromLatin1(entry).section(u',', 0, 0));
        QCOMPARE(shown.count(), 1);
    }
}

void tst_Lists::editorEntries()
{
    Lists l;
    l.list(QStringLiteral("Main List.csv"), "KO,Coca-Cola\r\nPG,Procter\r\n");
    l.list(QStringLiteral("Other List.csv"), "");
    l.startWith(QStringLiteral("Main List.csv"));
    ListEditor e(l.state, l.main);
    e.Load();
    QCOMPARE(e.currentName(), QStringLiteral("Main List.csv"));
    QCOMPARE(e.entries(), (QStringList{QStringLiteral("KO,Coca-Cola"), QStringLiteral("PG,Procter")}));

    // Adding to an empty list writes just that entry, selected and without a notice; the main
    // window keeps its own list.
    e.SelectList(1);
    QVERIFY(e.entries().isEmpty());
    const qsizetype told = l.dialogs.notifications.size();
    QVERIFY(e.Add(QStringLiteral("SAP.DE"), QStringLiteral("SAP SE")));
    QCOMPARE(l.file(QStringLiteral("Other List.csv")), QByteArray("SAP.DE,SAP SE\r\n"));
    QCOMPARE(e.entries().value(e.currentEntry()), QStringLiteral("SAP.DE,SAP SE"));
    QCOMPARE(l.dialogs.notifications.size(), told);
    QCOMPARE(l.state.strAlleCodes, QStringLiteral("KO,Coca-Cola\r\nPG,Procter"));

    // Back on the main window's list: a comma in the code changes nothing; an add is handed over.
    e.SelectList(0);
    e.Add(QStringLiteral("A,B"), QStringLiteral("x"));
    QCOMPARE(l.dialogs.notifications.last(), l.state.text(TextId::CommaInCode));
    QCOMPARE(l.file(QStringLiteral("Main List.csv")), QByteArray("KO,Coca-Cola\r\nPG,Procter\r\n"));
    e.Add(QStringLiteral("BA"), QStringLiteral("Co"));
    e.Add(QStringLiteral("A"), QStringLiteral("Co"));
    QCOMPARE(e.entries()[e.currentEntry()], QStringLiteral("A,Co"));
    QCOMPARE(l.state.cboFondsItems.size(), 4);

    // Changing "A,Co" leaves "BA,Co", which ends in the same text, alone.
    e.SelectEntry(static_cast<int>(e.entries().indexOf(QStringLiteral("A,Co"))));
    e.Change(QStringLiteral("AA"), QStringLiteral("Co"));
    QCOMPARE(l.file(QStringLiteral("Main List.csv")), QByteArray("KO,Coca-Cola\r\nPG,Procter\r\nBA,Co\r\nAA,Co\r\n"));
    QCOMPARE(l.state.strAlleCodes, QStringLiteral("KO,Coca-Cola\r\nPG,Procter\r\nBA,Co\r\nAA,Co"));

    // Deleting needs the boxes to match the entry; the last entry's deletion selects the new last.
    const int pg = static_cast<int>(e.entries().indexOf(QStringLiteral("PG,Procter")));
    const auto fields = e.SelectEntry(pg);
    QCOMPARE(fields.code + u'|' + fields.name, QStringLiteral("PG|Procter"));
    e.Delete(QStringLiteral("PG"), QStringLiteral("Procter & Gamble"));
    QCOMPARE(l.dialogs.notifications.last(), l.state.text(TextId::FieldsDifferFromEntry));
    e.Delete(QStringLiteral("PG"), QStringLiteral("Procter"));
    QCOMPARE(l.dialogs.notifications.last(), l.state.text(TextId::FundDeleted));
    QCOMPARE(l.file(QStringLiteral("Main List.csv")), QByteArray("KO,Coca-Cola\r\nBA,Co\r\nAA,Co\r\n"));
    QCOMPARE(e.currentEntry(), 2);
    QCOMPARE(l.state.cboFondsItems,
             (QStringList{QStringLiteral("AA,Co"), QStringLiteral("BA,Co"), QStringLiteral("KO,Coca-Cola")}));

    // A bare code is shown in the code box with a warning.
    l.list(QStringLiteral("Main List.csv"), "MSFT\r\n");
    e.SelectList(1);
    e.SelectList(0);
    const auto bare = e.SelectEntry(0);
    QVERIFY(bare.setCode && !bare.setName);
    QCOMPARE(bare.code, QStringLiteral("MSFT"));
    QCOMPARE(l.dialogs.notifications.last(), l.state.text(TextId::EntryWithoutComma));
}

void tst_Lists::editorEnterTakesNoStaleName_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("nameTyped");
    QTest::addColumn<int>("entered");
    QTest::addColumn<QByteArray>("file");
    const QByteArray before = "KO,Coca-Cola\r\nSH,Silent Hang\r\n";
    const auto entered = [](ListEditor::Entered e) { return static_cast<int>(e); };
    QTest::newRow("the selected code: changed")
        << QStringLiteral("SH") << QStringLiteral("Silent Hang Inc") << true << entered(ListEditor::Entered::Changed)
        << QByteArray("KO,Coca-Cola\r\nSH,Silent Hang Inc\r\n");
    QTest::newRow("a new code beside the shown name: asked for a name")
        << QStringLiteral("PEP") << QStringLiteral("Silent Hang") << false << entered(ListEditor::Entered::NameNeeded)
        << before;
    QTest::newRow("a new code with the same name typed: added")
        << QStringLiteral("SH.B") << QStringLiteral("Silent Hang") << true << entered(ListEditor::Entered::Added)
        << QByteArray("KO,Coca-Cola\r\nSH,Silent Hang\r\nSH.B,Silent Hang\r\n");
    QTest::newRow("a new code with a name of its own: added")
        << QStringLiteral("PEP") << QStringLiteral("PepsiCo") << false << entered(ListEditor::Entered::Added)
        << QByteArray("KO,Coca-Cola\r\nSH,Silent Hang\r\nPEP,PepsiCo\r\n");
    QTest::newRow("no code: nothing") << QStringLiteral(" ") << QStringLiteral("Silent Hang") << true
                                      << entered(ListEditor::Entered::Nothing) << before;
}

// Enter in the code or name box: a new code never takes over the name that was shown with the
// selected entry, unless the user typed that name.
void tst_Lists::editorEnterTakesNoStaleName()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(bool, nameTyped);
    Lists l;
    l.list(QStringLiteral("Main List.csv"), "KO,Coca-Cola\r\nSH,Silent Hang\r\n");
    l.startWith(QStringLiteral("Main List.csv"));
    ListEditor e(l.state, l.main);
    e.Load();
    e.SelectEntry(static_cast<int>(e.entries().indexOf(QStringLiteral("SH,Silent Hang"))));
    QTEST(static_cast<int>(e.EnterEntry(code, name, nameTyped)), "entered");
    QTEST(l.file(QStringLiteral("Main List.csv")), "file");
}

void tst_Lists::editorFilesOfCodes()
{
    Lists l;
    l.list(QStringLiteral("Main List.csv"), "KO,Coca-Cola");  // no line break at the end
    l.list(QStringLiteral("Empty List.csv"), "\r\n");
    l.home.write(QStringLiteral("codes-lf.txt"), Fixture(QStringLiteral("codes-lf.txt")));
    l.home.write(QStringLiteral("codes-missing-comma.csv"), Fixture(QStringLiteral("codes-missing-comma.csv")));
    l.startWith(QStringLiteral("Main List.csv"));
    ListEditor e(l.state, l.main);
    e.Load();

    QString text, message;
    QVERIFY(!e.CheckFile(l.home.path(QStringLiteral("codes-missing-comma.csv")), text, message));
    QCOMPARE(message, QStringLiteral("A comma is missing on line 3. The file has not been added."));
    QVERIFY(!e.CheckFile(l.home.path(QStringLiteral("absent.csv")), text, message));
    QCOMPARE(message, l.state.text(TextId::FileNotLoaded));

    e.AddFile(l.home.path(QStringLiteral("codes-missing-comma.csv")));
    QCOMPARE(l.file(QStringLiteral("Main List.csv")), QByteArray("KO,Coca-Cola"));

    // A good file (LF line ends, a blank line) is added after the last entry, and handed over.
    const QByteArray added = "KO,Coca-Cola\r\nSAP.DE,SAP SE\r\nASML.AS,ASML Holding\r\nSHEL.L,Shell plc\r\n";
    e.AddFile(l.home.path(QStringLiteral("codes-lf.txt")));
    QCOMPARE(l.file(QStringLiteral("Main List.csv")), added);
    QCOMPARE(l.dialogs.notifications.last(), l.state.text(TextId::FileAdded));
    QCOMPARE(e.entries().size(), 4);
    QCOMPARE(l.state.cboFondsItems.size(), 4);

    // To an empty list it is written anew.
    e.SelectList(0);
    QCOMPARE(e.currentName(), QStringLiteral("Empty List.csv"));
    e.AddFile(l.home.path(QStringLiteral("codes-lf.txt")));
    QCOMPARE(l.file(QStringLiteral("Empty List.csv")),
             QByteArray("SAP.DE,SAP SE\r\nASML.AS,ASML Holding\r\nSHEL.L,Shell plc\r\n"));
    QCOMPARE(l.state.cboFondsItems.size(), 4);
}

void tst_Lists::editorCreatesRenamesAndDeletesLists()
{
    Lists l;
    l.list(QStringLiteral("B List.csv"), "B,1\r\n");
    l.list(QStringLiteral("M List.csv"), "M,1\r\n");
    l.startWith(QStringLiteral("M List.csv"));
    ListEditor e(l.state, l.main);
    e.Load();

    // "Tech.csv" becomes "Tech List.csv", selected in the editor; the main window keeps its list.
    e.CreateList(l.home.path(QStringLiteral("elsewhere/Tech.csv")));
    QCOMPARE(l.file(QStringLiteral("Tech List.csv")), QByteArray("\r\n"));
    QVERIFY(!QFile::exists(l.home.path(QStringLiteral("elsewhere/Tech List.csv"))));
    QCOMPARE(e.currentName(), QStringLiteral("Tech List.csv"));
    QVERIFY(e.entries().isEmpty());
    QCOMPARE(l.main.names().size(), 3);
    QCOMPARE(l.main.currentName(), QStringLiteral("M List.csv"));
    // A name taken is refused; the list stays as it was.
    e.Add(QStringLiteral("T"), QStringLiteral("1"));
    e.CreateList(l.state.sDownloadListPath + QStringLiteral("Tech.csv"));
    QCOMPARE(l.dialogs.notifications.last(), QStringLiteral("A download list with this name already exists."));
    QCOMPARE(l.file(QStringLiteral("Tech List.csv")), QByteArray("T,1\r\n"));

    // Renaming the main window's list: both follow it; a taken or unsafe name renames nothing.
    e.SelectList(static_cast<int>(e.names().indexOf(QStringLiteral("M List.csv"))));
    QVERIFY(!e.Rename(QStringLiteral("B")));
    QVERIFY(!e.Rename(QStringLiteral("../Escaped")));
    QVERIFY(!QFile::exists(l.home.path(QStringLiteral("Escaped List.csv"))));
    QVERIFY(l.exists(QStringLiteral("M List.csv")));
    QVERIFY(e.Rename(QStringLiteral("Mid")));
    QVERIFY(!l.exists(QStringLiteral("M List.csv")));
    QCOMPARE(l.file(QStringLiteral("Mid List.csv")), QByteArray("M,1\r\n"));
    QCOMPARE(l.main.currentName(), QStringLiteral("Mid List.csv"));
    QCOMPARE(l.state.cboDownloadListText, QStringLiteral("Mid List.csv"));
    QCOMPARE(e.currentName(), QStringLiteral("Mid List.csv"));

    // Deleting asks first, naming the list and its entries; the default, No, keeps it.
    e.DeleteList();
    QCOMPARE(l.dialogs.questions.last(), QStringLiteral("Delete the list \"Mid\" with its 1 entries?"));
    QVERIFY(l.exists(QStringLiteral("Mid List.csv")));
    // Yes to each deletion below.
    for (int i = 0; i < 3; ++i)
        l.dialogs.answers.enqueue({1, false});
    // Deleting the main window's list: both take the list now at its place, the main reads it.
    e.DeleteList();
    QVERIFY(!l.exists(QStringLiteral("Mid List.csv")));
    QCOMPARE(e.currentName(), QStringLiteral("Tech List.csv"));
    QCOMPARE(l.main.currentName(), QStringLiteral("Tech List.csv"));
    QCOMPARE(l.state.strAlleCodes, QStringLiteral("T,1"));
    // Deleting the last list of the selectors selects the new last one.
    e.DeleteList();
    QCOMPARE(e.currentName(), QStringLiteral("B List.csv"));
    QCOMPARE(l.main.currentName(), QStringLiteral("B List.csv"));
    QCOMPARE(l.state.strAlleCodes, QStringLiteral("B,1"));
    QCOMPARE(l.state.cboFondsItems, QStringList{QStringLiteral("B,1")});

    // Deleting the only list: the editor ends empty, the main window creates the default list.
    e.DeleteList();
    QVERIFY(e.names().isEmpty());
    QCOMPARE(e.currentList(), -1);
    QCOMPARE(l.main.names(), QStringList{Default});
    QCOMPARE(l.state.cboFondsItems.size(), 30);
    QVERIFY(l.dialogs.notifications.contains(l.state.text(TextId::ListNotFoundStandardMade)));
}

void tst_Lists::editorOpenCases()
{
    Lists l;
    l.list(QStringLiteral("A List.csv"), "A,1\r\n");
    l.list(QStringLiteral("B List.csv"), "B,1\r\n");
    l.startWith(QStringLiteral("B List.csv"));
    ListEditor e(l.state, l.main);
    e.Load();

    // The file vanished behind the editor's back: said so, both selectors drop it.
    QFile::remove(l.state.sDownloadListPath + QStringLiteral("B List.csv"));
    l.dialogs.answers.enqueue({1, false});
    l.dialogs.answers.enqueue({1, false});
    e.DeleteList();
    QCOMPARE(l.dialogs.notifications.first(), l.state.text(TextId::ListFileNotFound));
    QCOMPARE(e.names(), QStringList{QStringLiteral("A List.csv")});
    QCOMPARE(l.main.names(), QStringList{QStringLiteral("A List.csv")});
    QCOMPARE(l.state.strAlleCodes, QStringLiteral("A,1"));

    // No list selected: nothing is written, deleted or renamed.
    l.list(QStringLiteral("A List.csv"), "");
    QFile::remove(l.state.sDownloadListPath + QStringLiteral("A List.csv"));
    e.DeleteList();
    QVERIFY(e.names().isEmpty());
    l.dialogs.notifications.clear();
    for (const auto& act :
         std::initializer_list<std::function<void()>>{[&] { e.DeleteList(); }, [&] { e.Rename(QStringLiteral("X")); },
                                                      [&] { e.Add(QStringLiteral("X"), QStringLiteral("1")); }}) {
        act();
        QCOMPARE(l.dialogs.notifications.last(), QStringLiteral("No download list is selected."));
    }
    QCOMPARE(QDir(l.state.sDownloadListPath).entryList(QDir::Files), QStringList{Default});
}

QTEST_GUILESS_MAIN(tst_Lists)
#include "tst_lists.moc"
