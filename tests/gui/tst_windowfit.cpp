// Every window fits a small screen: a 1280 x 800 screen at twice the scale leaves the windows
// 640 x 400, less than the main window, the settings window and the list editor used to take.
#include "gui/MainWindowRun.h"
#include "gui/MyMsgbox.h"
#include "gui/WindowParts.h"
#include "gui/frmEditList.h"
#include "gui/frmMsgBox.h"
#include "gui/frmPricegleaner.h"
#include "gui/frmRunReport.h"
#include "gui/frmSchedule.h"
#include "gui/frmSearchResults.h"
#include "gui/frmSettings.h"
#include "state/AppState.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace {
// Once `main` applies the scale factor of 2, this screen leaves a 640 x 400 area, which
// `initTestCase` checks.
const QSize SmallScreen(1280, 800);

// Runs `act` on the modal dialog as soon as it is shown.
void WhenModalShows(std::function<void(QWidget*)> act, int triesLeft = 200)
{
    // Polls every 10 ms, up to 200 times (about 2 s), because the box appears inside a blocking
    // call that this timer must be queued before; `qFatal` ends the run if no box turns up, since
    // the call would otherwise never return.
    QTimer::singleShot(10, qApp, [act, triesLeft] {
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
        else if (triesLeft > 0)
            WhenModalShows(act, triesLeft - 1);
        else
            qFatal("no modal dialog was shown");
    });
}

// The window, frame included, lies inside the available area of its screen.
bool Fits(const QWidget* window)
{
    const QRect area = window->screen()->availableGeometry();
    // The frame geometry includes the title bar and borders, so a window whose client area fits
    // but whose title bar lies off-screen still fails.
    const QRect frame = window->frameGeometry();
    if (area.contains(frame))
        return true;
    // Logs the numbers of a failing window, as the result alone names no window.
    qWarning("%s: frame %dx%d at %d,%d, screen %dx%d", qPrintable(window->objectName()), frame.width(), frame.height(),
             frame.x(), frame.y(), area.width(), area.height());
    return false;
}

bool ShownAndFits(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    QTest::qWait(20);  // the window is fitted once its frame is known, just after the show
    return Fits(window);
}

QString LongText()
{
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words.append(QStringLiteral("download%1").arg(i));
    // Sixty distinct words with no line breaks; it fits in 640 pixels only if the label wraps it.
    return words.join(u' ');
}

struct Session {
    explicit Session(const QString& language)
    {
        // Written after `window` is constructed, since members are built before this body, but
        // before any test calls `Form_Load`, which reads it; `everyWindowFits` checks that the
        // language was taken from here.
        home.write(
            QStringLiteral("config/Pricegleaner/settings.ini"),
            "Taal=" + language.toLatin1()
                + "\r\nTiingo API key=0123456789abcdef\r\nEODHD API key=0123456789abcdef\r\nDlSource=Tiingo\r\n");
        // A first start asks for the settings window; the test opens it itself.
        window.settingsWindowOpener = [](bool) {};
    }
    TestHome home;
    AppState state;
    ScriptedDialogs dialogs;
    frmPricegleaner window{state, home.folders};
};
}  // namespace

class tst_WindowFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyWindowFits_data();
    void everyWindowFits();
    void longMessagesWrap();
    void frameInside_data();
    void frameInside();
    void mainWindowGrowsWithControlsInPlace();
    void mainWindowKeepsItsSizeDuringARun();
    void sizedForTextsSetBeforeTheFirstShow();
};

void tst_WindowFit::initTestCase()
{
    // Stops the run early if the platform set up in `main` did not give the halved area that every
    // other test relies on.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(area.size(), SmallScreen / 2);
}

void tst_WindowFit::everyWindowFits_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("English");
    QTest::newRow("Dutch") << QStringLiteral("Nederlands");
}

void tst_WindowFit::everyWindowFits()
{
    QFETCH(QString, language);
    Session s(language);
    QVERIFY(s.window.Form_Load());
    QCOMPARE(s.state.strTaal, language);
    QVERIFY(ShownAndFits(&s.window));

    // Given the main window as parent, so it is placed on the same screen.
    frmSettings settings(s.state, MainWindowContext{0, s.state.cboDownloadListText, true}, {}, &s.window);
    QVERIFY(settings.Form_Load());
    // Each page is shown in turn, since every page has its own content and size.
    for (const auto page :
         {SettingsForm::Page::General, SettingsForm::Page::OutputFormat, SettingsForm::Page::Accounts}) {
        settings.ShowPage(page);
        QVERIFY(ShownAndFits(&settings));
    }
    // Smaller than its pages wish: they scroll, and the window can be made larger again.
    QVERIFY(settings.maximumHeight() > settings.height());
    settings.close();

    frmEditList* editor = s.window.OpenEditList();
    QVERIFY(ShownAndFits(editor));
    QVERIFY(editor->cmdCancel->isVisible());

    auto* results = new frmSearchResults(s.state, editor);
    results->Form_Load();
    SearchResults many;
    for (int i = 0; i < 30; ++i)
        many.lines.append(QStringLiteral("CODE%1,A company with a rather long name, number %1").arg(i));
    // Marks all 30 lines as delivered, enough to need more room than 400 pixels of height.
    many.lastLine = many.lines.size();
    results->AddResults(many);
    QVERIFY(ShownAndFits(results));
    // The results grow with the window.
    const int listHeight = results->cboSearchResults->height();
    results->resize(results->width(), results->height() + 40);
    // Waits, because the layout follows a resize through queued events; a list that does not grow
    // with the window fails here.
    QTRY_COMPARE(results->cboSearchResults->height(), listHeight + 40);

    frmSchedule schedule(
        s.state, [] {}, &s.window);
    schedule.Form_Load();
    QVERIFY(ShownAndFits(&schedule));

    QVERIFY(ShownAndFits(s.window.OpenRunReport()));
}

void tst_WindowFit::longMessagesWrap()
{
    Session s(QStringLiteral("English"));
    QVERIFY(s.window.Form_Load());
    s.window.show();

    bool notificationFits = false;
    bool wrapped = false;
    QStringList titles;
    WhenModalShows([&](QWidget* box) {
        notificationFits = Fits(box);
        wrapped = box->findChild<QLabel*>(QStringLiteral("lblMsgBox"))->wordWrap();
        titles.append(box->windowTitle());
        box->close();
    });
    MyMsgbox notification(&s.window, s.home.path());
    // `Show` blocks until the box closes, so the check above was queued first and closes it.
    notification.Show(LongText(), false, true, QStringLiteral("Open folder with log-file"), false);
    QVERIFY(notificationFits);
    QVERIFY(wrapped);

    bool questionFits = false;
    WhenModalShows([&](QWidget* box) {
        questionFits = Fits(box);
        titles.append(box->windowTitle());
        box->close();
    });
    frmMsgBox question(&s.window, QStringLiteral("English"));
    int defaultButton = 1;
    // `defaultButton` is passed as a variable, not a literal, because `MsgCstm` takes it as a
    // named value.
    question.MsgCstm(LongText(), QString(), 4, defaultButton, true, {QStringLiteral("Yes"), QStringLiteral("No")});
    QVERIFY(questionFits);
    // Both boxes carry the program's name, whatever the language.
    QCOMPARE(titles, (QStringList{QStringLiteral("Pricegleaner"), QStringLiteral("Pricegleaner")}));
}

void tst_WindowFit::frameInside_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("placed");
    // 1280 x 770 as the available area, for example a 1280 x 800 screen with a 30-pixel panel.
    const QRect screen(0, 0, 1280, 770);
    QTest::newRow("inside is kept exactly") << screen << QRect(100, 80, 500, 300) << QRect(100, 80, 500, 300);
    QTest::newRow("touching the corners is kept") << screen << QRect(780, 470, 500, 300) << QRect(780, 470, 500, 300);
    QTest::newRow("title bar above the top") << screen << QRect(100, -20, 500, 300) << QRect(100, 0, 500, 300);
    // The frame ends at 1000, below 770, so it moves up to 770 - 300 = 470, keeping x and size.
    QTest::newRow("below the bottom") << screen << QRect(100, 700, 500, 300) << QRect(100, 470, 500, 300);
    QTest::newRow("off to the left") << screen << QRect(-600, 80, 500, 300) << QRect(0, 80, 500, 300);
    // The frame's right edge of 1700 passes 1280, so x becomes 1280 - 500 = 780.
    QTest::newRow("off to the right") << screen << QRect(1200, 80, 500, 300) << QRect(780, 80, 500, 300);
    // A frame wholly outside the area lands in its bottom-right corner, at 780,470.
    QTest::newRow("on a screen that is gone") << screen << QRect(3000, 1500, 500, 300) << QRect(780, 470, 500, 300);
    // Too tall to fit, the frame is cut to 770 and put at the top, so the title bar stays
    // reachable.
    QTest::newRow("taller than the area: title bar at its top")
        << screen << QRect(100, -50, 500, 900) << QRect(100, 0, 500, 770);
    QTest::newRow("under a panel at the top")
        << QRect(0, 30, 1280, 740) << QRect(100, 10, 500, 300) << QRect(100, 30, 500, 300);
    QTest::newRow("second screen, right of the first")
        << QRect(1280, 0, 1024, 768) << QRect(1300, -40, 500, 300) << QRect(1300, 0, 500, 300);
}

void tst_WindowFit::frameInside()
{
    QFETCH(QRect, area);
    QFETCH(QRect, frame);
    QFETCH(QRect, placed);
    QCOMPARE(FrameInside(frame, area), placed);
}

void tst_WindowFit::mainWindowGrowsWithControlsInPlace()
{
    Session s(QStringLiteral("English"));
    QVERIFY(s.window.Form_Load());
    QVERIFY(ShownAndFits(&s.window));
    const QSize laidOut = s.window.size();
    // The shown window's minimum is its laid-out size, so it can grow but not shrink below its
    // layout.
    QCOMPARE(s.window.minimumSize(), laidOut);
    QWidget* const controls[] = {s.window.fraDate, s.window.cboDagStart, s.window.cboJaarEind, s.window.optHist,
                                 s.window.cboDownloadList};
    std::vector<QPoint> places;
    for (const QWidget* control : controls)
        places.push_back(control->mapTo(&s.window, QPoint()));

    s.window.resize(laidOut + QSize(40, 60));
    QTRY_COMPARE(s.window.size(), laidOut + QSize(40, 60));
    for (std::size_t i = 0; i < places.size(); ++i)
        QVERIFY2(controls[i]->mapTo(&s.window, QPoint()) == places[i], qPrintable(controls[i]->objectName()));
    // The date boxes keep their size; the list selector takes the width.
    QCOMPARE(s.window.cboDagStart->width(), s.window.cboDagEind->width());
    QVERIFY(s.window.cboDownloadList->width() >= s.window.cboDownloadList->sizeHint().width());
    // Not smaller than its layout.
    s.window.resize(laidOut - QSize(40, 40));
    // A resize below the layout is held at the minimum size.
    QTRY_COMPARE(s.window.size(), laidOut);
}

void tst_WindowFit::mainWindowKeepsItsSizeDuringARun()
{
    Session s(QStringLiteral("Nederlands"));
    QVERIFY(s.window.Form_Load());
    QVERIFY(ShownAndFits(&s.window));
    // The size the user gave it: larger than its layout, as far as the small screen has room.
    const QSize room = s.window.screen()->availableGeometry().size() - s.window.frameGeometry().size();
    const QSize larger(std::min(20, room.width()), std::min(20, room.height()));
    QVERIFY(larger.width() > 0 && larger.height() > 0);
    s.window.resize(s.window.size() + larger);
    QTest::qWait(20);
    const QSize idle = s.window.size();
    // The user's enlargement is kept exactly on top of the minimum size.
    QCOMPARE(idle, s.window.minimumSize() + larger);

    // What a run does to the window: Go gives way to Stop, "Schedule" goes, the activity shows.
    MainWindowRun run(s.window, s.state);
    run.SetBusy(true);
    // A 60-word activity text that could otherwise widen the window beyond the screen.
    run.SetActivity(LongText());
    QTest::qWait(50);
    QVERIFY(!s.window.chkSchedule->isVisible() && s.window.lblActivity->isVisible());
    // The busy state swaps controls and text but leaves the size the user gave the window.
    QCOMPARE(s.window.size(), idle);
    QVERIFY(Fits(&s.window));

    run.cmdStop_Click();
    run.SetBusy(false);
    QTest::qWait(50);
    QVERIFY(s.window.chkSchedule->isVisible() && !s.window.lblActivity->isVisible());
    QCOMPARE(s.window.size(), idle);
}

// A caption set inside a plain container after the window's size was first asked for (as the
// settings window's General page gets its texts) still counts when the window is sized.
void tst_WindowFit::sizedForTextsSetBeforeTheFirstShow()
{
    QDialog window;
    auto* grid = new QGridLayout(&window);
    auto* container = new QWidget;
    auto* row = new QHBoxLayout(container);
    auto* caption = new QLabel;
    row->addWidget(caption);
    grid->addWidget(new QLabel(QStringLiteral("Storage")), 0, 0);
    grid->addWidget(container, 1, 0);
    // Asked before the caption has text, so a cached size hint would leave out the caption.
    const int before = window.sizeHint().width();
    caption->setText(QStringLiteral("Show \"no quotes found for...\" after every run"));
    QVERIFY(caption->sizeHint().width() > before);

    // Must look again at the nested layout; the window has to be at least as wide as the caption
    // now wants.
    SizeToContents(&window);
    QVERIFY2(
        window.width() >= caption->sizeHint().width(),
        qPrintable(QStringLiteral("window %1 wide, caption %2").arg(window.width()).arg(caption->sizeHint().width())));
}

int main(int argc, char** argv)
{
    // The offscreen platform with one 1280 x 800 screen, at twice the scale.
    QTemporaryFile config;
    // Kept open until the end of `main`, so the file exists when `QApplication` reads the
    // configuration named below.
    if (!config.open())
        qFatal("cannot write the screen configuration");
    // One screen at 96 DPI with a pixel ratio of 1, so the scale factor below is the only scaling
    // in play.
    config.write(QStringLiteral(R"({"screens": [{"name": "Small", "x": 0, "y": 0, "width": %1, "height": %2,
                                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(SmallScreen.width())
                     .arg(SmallScreen.height())
                     .toUtf8());
    config.close();
    // Set before `QApplication` is built, as the platform is chosen and configured while it starts
    // up; this is why the test has its own `main` rather than `QTEST_MAIN`.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    // A factor of 2 halves the logical size: 1280 x 800 becomes 640 x 400.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    tst_WindowFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowfit.moc"
