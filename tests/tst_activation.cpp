#include "FormFixture.h"

#include "About.h"
#include "Opcje.h"
#include "Opis.h"
#include "Rekl.h"
#include "kit/Gamepads.h"
#include "kit/StretchedImage.h"

#include <QMap>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

// The offscreen platform activates a window when it is shown, but activates
// nothing when the focused window is hidden; there a test activates the main
// window itself, as the window manager would.
class TestActivation : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_forms = std::make_unique<FormFixture>(); }
    void cleanup() { m_forms.reset(); }

    void firstShowingLoadsTheSky();
    void returningToTheMainWindow_data();
    void returningToTheMainWindow();
    void sideWindowsRestoreTheWorkArea_data();
    void sideWindowsRestoreTheWorkArea();
    void sideWindowsLeaveAMaximisedWindowAlone_data();
    void sideWindowsLeaveAMaximisedWindowAlone();
    void reopeningBringsTheSideWindowToTheFront_data();
    void reopeningBringsTheSideWindowToTheFront();
    void sideWindowsComeWhenFirstWanted_data();
    void sideWindowsComeWhenFirstWanted();
    void sideWindowsWaitForTheirMenu();

private:
    std::unique_ptr<FormFixture> m_forms;
};

namespace {

// Opens the description, runs `during` while it is up, and returns once the
// modal showing is over (ending it after a while if `during` did not).
void withDescription(const std::function<void()> &during)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, OpisForm, [] { OpisForm->done(QDialog::Rejected); });
    QTimer::singleShot(0, OpisForm, [&] {
        during();
        guard.start(3000);
    });
    Form1->Pomoc2->trigger();
}

// A message box of the real kind, dismissed as soon as it has the focus.
void dismissedMessage()
{
    QTimer::singleShot(0, Form1, [] {
        QWidget *box = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            box = QApplication::activeModalWidget();
            return box && QApplication::activeWindow() == box;
        }));
        QTest::keyClick(box, Qt::Key_Return);
    });
    MessageBox::show(Form1, QStringLiteral("Poorly, try again!"), QStringLiteral("Information"),
                     QMessageBox::Warning);
}

} // namespace

void TestActivation::firstShowingLoadsTheSky()
{
    QSignalSpy reloads(Form1->Image1, &StretchedImage::pictureChanged);
    QVERIFY(Form1->Image1->picture().isNull());
    Form1->show();
    QVERIFY(becomesActive(Form1));
    QTest::qWait(20);
    QCOMPARE(reloads.count(), 1);
    QCOMPARE(Form1->Image1->picture(), Form1->ImageNoc);
}

void TestActivation::returningToTheMainWindow_data()
{
    QTest::addColumn<QString>("away");
    QTest::addColumn<int>("reloads");

    QTest::newRow("options still open") << "options" << 1;
    QTest::newRow("options closed by OK") << "options OK" << 1;
    QTest::newRow("options closed by its close box") << "options close box" << 1;
    QTest::newRow("About box still open") << "About" << 1;
    QTest::newRow("advertising still open") << "advertising" << 1;
    QTest::newRow("advertising closed by OK") << "advertising OK" << 1;
    QTest::newRow("options, then About") << "options and About" << 1;
    QTest::newRow("description closed") << "description" << 0;
    QTest::newRow("message box dismissed") << "message" << 0;
    QTest::newRow("a window the game does not know") << "foreign" << 0;
}

void TestActivation::returningToTheMainWindow()
{
    QFETCH(QString, away);
    QFETCH(int, reloads);

    Form1->show();
    QVERIFY(becomesActive(Form1));
    QTest::qWait(20);
    QSignalSpy skyReloads(Form1->Image1, &StretchedImage::pictureChanged);
    QWidget foreign;

    if (away.startsWith(QLatin1String("options"))) {
        Form1->Poziom1->trigger();
        QVERIFY(becomesActive(OpcjeForm));
        if (away == QLatin1String("options OK"))
            QTest::mouseClick(OpcjeForm->BitBtn1, Qt::LeftButton);
        else if (away == QLatin1String("options close box"))
            QVERIFY(OpcjeForm->close());
        else if (away == QLatin1String("options and About")) {
            Form1->Oprogramie1->trigger();
            QVERIFY(becomesActive(AboutBox));
        }
    } else if (away == QLatin1String("About")) {
        Form1->Oprogramie1->trigger();
        QVERIFY(becomesActive(AboutBox));
    } else if (away.startsWith(QLatin1String("advertising"))) {
        Form1->Oprogramie1->trigger();
        QVERIFY(becomesActive(AboutBox));
        QTest::mouseClick(AboutBox->BitBtn1, Qt::LeftButton);
        QVERIFY(becomesActive(FormReklama));
        if (away == QLatin1String("advertising OK"))
            QTest::mouseClick(FormReklama->BitBtn2, Qt::LeftButton);
    } else if (away == QLatin1String("description")) {
        withDescription([] {
            QVERIFY(becomesActive(OpisForm));
            QTest::mouseClick(OpisForm->OKBtn, Qt::LeftButton);
        });
    } else if (away == QLatin1String("message")) {
        dismissedMessage();
    } else {
        foreign.show();
        QVERIFY(becomesActive(&foreign));
    }
    QCOMPARE(skyReloads.count(), 0);

    Form1->activateWindow();
    QVERIFY(becomesActive(Form1));
    QTest::qWait(20);
    QCOMPARE(skyReloads.count(), reloads);

    // Focus moving about in the main window itself (to the menu bar, as Alt
    // takes it, and back) reloads nothing more.
    Form1->menuBar()->setFocus();
    QCOMPARE(QApplication::focusWidget(), Form1->menuBar());
    Form1->setFocus();
    QTest::qWait(20);
    QCOMPARE(skyReloads.count(), reloads);
}

void TestActivation::sideWindowsRestoreTheWorkArea_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("closing");
    QTest::addColumn<bool>("moved"); // or shrunk

    QTest::newRow("options opened after a move") << "options" << false << true;
    QTest::newRow("options closed after shrinking") << "options" << true << false;
    QTest::newRow("About opened after shrinking") << "About" << false << false;
    QTest::newRow("About left by Advertising after a move") << "About" << true << true;
    QTest::newRow("advertising opened after a move") << "advertising" << false << true;
    QTest::newRow("advertising closed after shrinking") << "advertising" << true << false;
    QTest::newRow("description opened after shrinking") << "description" << false << false;
    QTest::newRow("description closed after a move") << "description" << true << true;
}

void TestActivation::sideWindowsRestoreTheWorkArea()
{
    QFETCH(QString, window);
    QFETCH(bool, closing);
    QFETCH(bool, moved);

    Form1->show();
    QVERIFY(becomesActive(Form1));
    const QRect workArea = Form1->screen()->availableGeometry();
    QTRY_COMPARE(Form1->frameGeometry(), workArea);

    const auto displace = [&] {
        if (moved)
            Form1->move(workArea.topLeft() + QPoint(60, 45));
        else
            Form1->resize(320, 240);
        QTRY_VERIFY(Form1->frameGeometry() != workArea);
    };

    if (window == QLatin1String("description")) {
        QRect whileOpen;
        if (!closing)
            displace();
        withDescription([&] {
            if (closing)
                displace();
            whileOpen = Form1->frameGeometry();
            QTest::mouseClick(OpisForm->OKBtn, Qt::LeftButton);
        });
        if (!closing)
            QCOMPARE(whileOpen, workArea);
        QTRY_COMPARE(Form1->frameGeometry(), workArea);
        return;
    }

    // Open it (or what leads to it) first when closing is what is tested.
    if (window == QLatin1String("options")) {
        if (closing)
            Form1->Prdko1->trigger();
        displace();
        if (closing)
            QTest::mouseClick(OpcjeForm->BitBtn1, Qt::LeftButton);
        else
            Form1->Prdko1->trigger();
    } else if (window == QLatin1String("About")) {
        if (closing)
            Form1->Oprogramie1->trigger();
        displace();
        if (closing)
            QTest::mouseClick(AboutBox->BitBtn1, Qt::LeftButton);
        else
            Form1->Oprogramie1->trigger();
    } else {
        Form1->Oprogramie1->trigger();
        if (closing)
            QTest::mouseClick(AboutBox->BitBtn1, Qt::LeftButton);
        displace();
        if (closing)
            QTest::mouseClick(FormReklama->BitBtn2, Qt::LeftButton);
        else
            QTest::mouseClick(AboutBox->BitBtn1, Qt::LeftButton);
    }
    QTRY_COMPARE(Form1->frameGeometry(), workArea);
}

void TestActivation::sideWindowsLeaveAMaximisedWindowAlone_data()
{
    QTest::addColumn<Qt::WindowState>("state");
    QTest::newRow("maximised") << Qt::WindowMaximized;
    QTest::newRow("full screen") << Qt::WindowFullScreen;
}

// Setting the geometry of a maximised window is a protocol error on Wayland.
void TestActivation::sideWindowsLeaveAMaximisedWindowAlone()
{
    QFETCH(Qt::WindowState, state);
    Form1->show();
    QVERIFY(becomesActive(Form1));
    Form1->setWindowState(state);
    QTRY_VERIFY(Form1->windowState() & state);
    const QRect placed = Form1->geometry();

    Form1->Prdko1->trigger();
    QTest::mouseClick(OpcjeForm->BitBtn1, Qt::LeftButton);
    Form1->Oprogramie1->trigger();
    QVERIFY(Form1->windowState() & state);
    QCOMPARE(Form1->geometry(), placed);
}

void TestActivation::reopeningBringsTheSideWindowToTheFront_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("minimised"); // or behind the main window

    QTest::newRow("options, minimised") << "options" << true;
    QTest::newRow("options, behind") << "options" << false;
    QTest::newRow("About, minimised") << "About" << true;
    QTest::newRow("About, behind") << "About" << false;
    QTest::newRow("advertising, minimised") << "advertising" << true;
}

void TestActivation::reopeningBringsTheSideWindowToTheFront()
{
    QFETCH(QString, window);
    QFETCH(bool, minimised);

    Form1->show();
    QVERIFY(becomesActive(Form1));
    SideWindow *side = window == QLatin1String("options") ? static_cast<SideWindow *>(OpcjeForm)
                     : window == QLatin1String("About") ? static_cast<SideWindow *>(AboutBox)
                                                        : static_cast<SideWindow *>(FormReklama);
    const auto reopen = [&] {
        if (side == OpcjeForm)
            Form1->Poziom1->trigger();
        else if (side == AboutBox)
            Form1->Oprogramie1->trigger();
        else
            QTest::mouseClick(AboutBox->BitBtn1, Qt::LeftButton);
    };
    if (side == FormReklama)
        Form1->Oprogramie1->trigger();
    reopen();
    QVERIFY(becomesActive(side));

    if (minimised) {
        side->showMinimized();
        QTRY_VERIFY(side->windowState() & Qt::WindowMinimized);
    }
    Form1->activateWindow();
    QVERIFY(becomesActive(Form1));
    if (side == FormReklama)
        Form1->Oprogramie1->trigger(); // the way back to it is the About box's button

    reopen();
    QVERIFY(side->isVisible());
    QVERIFY(!(side->windowState() & Qt::WindowMinimized));
    QVERIFY(becomesActive(side));
}

// Before the side windows are built, every way to one builds them: the
// window comes up with the focus (on its page), and coming back from it
// reloads the sky as it does from one built at the start.
void TestActivation::sideWindowsComeWhenFirstWanted_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("page"); // the options' page, -1 for the others
    QTest::addColumn<int>("reloads");

    QTest::newRow("Option > Level") << "Level" << "Option" << 0 << 1;
    QTest::newRow("Option > Shape") << "Shape" << "Option" << 1 << 1;
    QTest::newRow("Option > Speed") << "Speed" << "Option" << 2 << 1;
    QTest::newRow("context Level") << "context Level" << "Option" << 0 << 1;
    QTest::newRow("Help > About") << "About" << "About" << -1 << 1;
    QTest::newRow("About's Advertising") << "Advertising" << "Advertising" << -1 << 1;
    QTest::newRow("Help > Help") << "Help" << "Description" << -1 << 0;
    QTest::newRow("context Help") << "context Help" << "Description" << -1 << 0;
}

void TestActivation::sideWindowsComeWhenFirstWanted()
{
    QFETCH(QString, way);
    QFETCH(QString, title);
    QFETCH(int, page);
    QFETCH(int, reloads);

    m_forms.reset(); // the five init() made go first: they share the global variables
    m_forms = std::make_unique<FormFixture>(FormFixture::Windows::MainOnly);
    Form1->show();
    QVERIFY(becomesActive(Form1));
    QTest::qWait(20);
    QVERIFY(!OpcjeForm && !OpisForm && !AboutBox && !FormReklama);
    // The first focus loads the sky with no side window there yet.
    QCOMPARE(Form1->Image1->picture(), Form1->ImageNoc);
    QSignalSpy skyReloads(Form1->Image1, &StretchedImage::pictureChanged);

    const QMap<QString, QAction *> items{
        {"Level", Form1->Poziom1}, {"Shape", Form1->Wygld1}, {"Speed", Form1->Prdko1},
        {"context Level", Form1->Stopetrudnoci1}, {"About", Form1->Oprogramie1}, {"Advertising", Form1->Oprogramie1},
        {"Help", Form1->Pomoc2}, {"context Help", Form1->Pomoc3}};
    const auto active = [] {
        return QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle() : QString();
    };

    if (title == QLatin1String("Description")) {
        // The description is modal: look at it from inside its showing.
        QString seen;
        QTimer::singleShot(0, Form1, [&] {
            if (QTest::qWaitFor([&] { return active() == title; }))
                seen = active();
            if (OpisForm)
                QTest::mouseClick(OpisForm->OKBtn, Qt::LeftButton);
        });
        items.value(way)->trigger();
        QCOMPARE(seen, title);
    } else {
        items.value(way)->trigger();
        if (way == QLatin1String("Advertising")) {
            QVERIFY(becomesActive(AboutBox));
            QTest::mouseClick(AboutBox->BitBtn1, Qt::LeftButton);
        }
        QTRY_COMPARE(active(), title);
        if (page >= 0)
            QCOMPARE(OpcjeForm->PageControl1->currentIndex(), page);
    }
    QCOMPARE(skyReloads.count(), 0);

    Form1->activateWindow();
    QVERIFY(becomesActive(Form1));
    QTest::qWait(20);
    QCOMPARE(skyReloads.count(), reloads);
}

// The program shows its main window alone; nothing builds the side windows
// until a menu wants one, and then the menu's window comes.
void TestActivation::sideWindowsWaitForTheirMenu()
{
    m_forms.reset();
    const QFont font = QApplication::font();
    StartGame();
    // The pads' start, half a second on, asks the X server for the keyboard's
    // repeat; there is none here, and the pads are not what is tested.
    delete Form1->findChild<Gamepads *>();
    const bool exposed = QTest::qWaitForWindowExposed(Form1);
    // The point is the time passing: what runs after the first frame has run.
    QTest::qWait(100);
    const bool noneUnasked = !OpcjeForm && !OpisForm && !AboutBox && !FormReklama;
    Form1->Prdko1->trigger();
    const bool optionsCame = QTest::qWaitFor([] { return OpcjeForm && QApplication::activeWindow() == OpcjeForm; });
    DestroyForms();
    QApplication::setFont(font);
    QVERIFY(exposed);
    QVERIFY(noneUnasked);
    QVERIFY(optionsCame);
}

QTEST_MAIN(TestActivation)
#include "tst_activation.moc"
