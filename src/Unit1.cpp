#include "Unit1.h"

#include "About.h"
#include "Application.h"
#include "GameRules.h"
#include "GameValues.h"
#include "Opcje.h"
#include "Opis.h"
#include "kit/Accessibility.h"
#include "kit/AnimatedImage.h"
#include "kit/Announcer.h"
#include "kit/ClampedProgressBar.h"
#include "kit/ClickLabel.h"
#include "kit/Controls.h"
#include "kit/DesktopPlatform.h"
#include "kit/FocusTracker.h"
#include "kit/MediaPlayer.h"
#include "kit/MessageBox.h"
#include "kit/PaintLayer.h"
#include "kit/PictureFile.h"
#include "kit/PixelImage.h"
#include "kit/RadioGroup.h"
#include "kit/SideWindow.h"
#include "kit/StretchedImage.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QExposeEvent>
#include <QImageReader>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QWindow>

int CraftX = 0;
int CraftY = 0;
int CraftRadius = 0;
int CraftStep = 0;
int FieldWidth = 0;
int FieldHeight = 0;
int Score = 0;
int StarGoal = 0;
QString AppDir;

std::function<quint32()> PlacementSeed = [] {
    return quint32(QTime::currentTime().msecsSinceStartOfDay());
};

TForm1 *Form1 = nullptr;

namespace {

// Designed layout, in pixels.
constexpr QSize DesignedClientSize(639, 443);
constexpr int PanelHeight = 59;
constexpr QRect StarDesigned(405, 51, 17, 17);
constexpr QRect FaceDesigned(268, 134, 17, 17);

constexpr int StartPlace = 15;
constexpr int StartRadius = 5;

using GameValues::ClockInterval;
constexpr int FaceMoveInterval = 6000;
constexpr int StarFrameInterval = 500;
constexpr int FaceFrameInterval = 800;

using GameRules::BarMax;
constexpr QSize GrownFace(30, 30);

constexpr int StarThreshold = 30;
constexpr int StarOffset = 15;
constexpr int FaceThreshold = 5;
constexpr int FaceOffset = 25;

// A cloud picture larger than Qt's image reader would allocate (256 MB by
// default, 8192 × 8192 at four bytes a pixel) is refused rather than decoded.
// Qt reads a limit of 0 as none at all; the game keeps the default ceiling then.
constexpr int DefaultAllocationLimitMb = 256;

qint64 maxCloudPixels()
{
    const int limitMb = QImageReader::allocationLimit();
    return qint64(limitMb > 0 ? limitMb : DefaultAllocationLimitMb) * 1024 * 1024 / 4;
}

const QColor clSilver(192, 192, 192);
const QColor clGray(128, 128, 128);

QLabel *makeSack(QPoint place, QWidget *parent)
{
    auto *sack = new PixelImage(parent);
    sack->setPixmap(QPixmap(QStringLiteral(":/Worek.bmp")));
    sack->move(place);
    sack->adjustSize();
    sack->hide();
    return sack;
}

// Windows virtual-key codes for the keys the game knows; the steering only
// tells the arrows apart, every other key still runs the star test.
quint16 virtualKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left: return GameRules::KeyLeft;
    case Qt::Key_Up: return GameRules::KeyUp;
    case Qt::Key_Right: return GameRules::KeyRight;
    case Qt::Key_Down: return GameRules::KeyDown;
    default:
        if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
            return quint16(qtKey);
        return 0;
    }
}

bool turboChosen()
{
    return OpcjeForm && OpcjeForm->RadioGroup3->itemIndex() == GameValues::TurboItem;
}

bool craftIsSquare()
{
    return OpcjeForm && OpcjeForm->CheckBox1->isChecked();
}

void paintCraft(int X, int Y, quint16 R, const QColor &fill)
{
    PaintLayer *canvas = Form1->PaintBox1;
    canvas->setPenColor(clGray);
    canvas->setBrushColor(fill);
    if (craftIsSquare())
        canvas->rectangle(X, Y, X + 2 * R, Y + 2 * R);
    else
        canvas->ellipse(X, Y, X + 2 * R, Y + 2 * R);
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent)
{
    //: The game's name, the main window's title.
    setWindowTitle(tr("Zozirovi"));
    setWindowIcon(QIcon(QStringLiteral(":/Zozirovi.ico")));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFocusPolicy(Qt::StrongFocus);

    m_client = new QWidget(this);
    m_client->setFocusPolicy(Qt::NoFocus);
    m_client->resize(DesignedClientSize);
    setCentralWidget(m_client);
    m_client->installEventFilter(this);

    // First, so everything else covers it.
    Announcer1 = new Announcer(m_client);
    createPlayfield(m_client);
    createPanel(m_client);
    createMenus();
    describeForScreenReaders();

    MediaPlayer1 = new MediaPlayer(this);

    Timer1 = new QTimer(this);
    Timer1->setInterval(ClockInterval);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
    Timer1->start();
    Timer2 = new QTimer(this);
    Timer2->setInterval(FaceMoveInterval);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(Timer2); });
    Timer2->start();

    // The sky loads when the main window first takes the focus, side windows or not.
    m_focus = new FocusTracker(this);
    m_focus->track(this);
    connect(m_focus, &FocusTracker::focusMoved, this, [this](QWidget *, QWidget *to) {
        if (to == this)
            FormActivate(this);
    });

    resize(DesignedClientSize.width(), DesignedClientSize.height() + menuBar()->sizeHint().height());
    if (QScreen *s = screen())
        connect(s, &QScreen::availableGeometryChanged, this, &TForm1::FitToWorkArea);

    Form1 = this;
    FormCreate(this);
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::createPlayfield(QWidget *client)
{
    const QRect field(0, 0, DesignedClientSize.width(), DesignedClientSize.height() - PanelHeight);

    Image1 = new StretchedImage(client);
    Image1->setGeometry(field);

    AnimatedImageGold = new TAnimatedImage(client);
    AnimatedImageGold->setGlyph(QImage(QStringLiteral(":/Gold.bmp")));
    AnimatedImageGold->setNumGlyphs(3);
    AnimatedImageGold->setInterval(StarFrameInterval);
    AnimatedImageGold->setGeometry(StarDesigned);
    AnimatedImageGold->setActive(true);

    AnimatedImage1 = new TAnimatedImage(client);
    AnimatedImage1->setAutoSize(false);
    AnimatedImage1->setGlyph(QImage(QStringLiteral(":/Buzka.bmp")));
    AnimatedImage1->setNumGlyphs(2);
    AnimatedImage1->setGlyphNum(1);
    AnimatedImage1->setInterval(FaceFrameInterval);
    AnimatedImage1->setGeometry(FaceDesigned);
    AnimatedImage1->setActive(true);

    // Drawing on the playfield goes over the sprites, as if straight onto the
    // screen; a sprite redrawing itself wipes it in its own rectangle.
    PaintBox1 = new PaintLayer(client);
    PaintBox1->setGeometry(field);
    PaintBox1->setToolTip(tr("Use keyboard arrows"));
    PaintBox1->setAttribute(Qt::WA_TransparentForMouseEvents, false);

    connect(Image1, &StretchedImage::pictureChanged, PaintBox1, &PaintLayer::wipeAll);
    connect(AnimatedImageGold, &TAnimatedImage::areaRepainted, PaintBox1, &PaintLayer::wipe);
    connect(AnimatedImage1, &TAnimatedImage::areaRepainted, PaintBox1, &PaintLayer::wipe);
}

void TForm1::createPanel(QWidget *client)
{
    Panel1 = new QFrame(client);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    Panel1->setGeometry(0, DesignedClientSize.height() - PanelHeight, DesignedClientSize.width(), PanelHeight);

    //: The panel's caption before the score.
    Label2 = placeLabel(tr("Score: "), {448, 16}, 19, Panel1);
    Label3 = placeLabel(QStringLiteral("0"), {520, 16}, 19, Panel1);
    // Room for a three-digit score.
    Label3->resize(Label3->fontMetrics().horizontalAdvance(QStringLiteral("0000")), Label3->height());

    Bevel1 = new QFrame(Panel1);
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Bevel1->setGeometry(8, 16, 65, 34);
    Bevel1->setToolTip(tr("Start again"));

    //: The panel's button that starts a new round.
    Label1 = new ClickLabel(tr("START"), Panel1);
    Label1->setFont(pixelFont(16));
    Label1->move(16, 24);
    Label1->adjustSize();
    Label1->setToolTip(tr("Start again"));
    connect(Label1, &ClickLabel::clicked, this, [this] { Label1Click(Label1); });

    //: The caption under the time bar.
    Label4 = placeLabel(tr("Time to end:"), {80, 32}, 0, Panel1);
    Image3 = makeSack({552, 8}, Panel1);
    Image4 = makeSack({592, 8}, Panel1);

    ProgressBar1 = new ClampedProgressBar(0, BarMax, Panel1);
    ProgressBar1->setGeometry(80, 16, 297, 9);

    for (QWidget *w : Panel1->findChildren<QWidget *>())
        w->setFocusPolicy(Qt::NoFocus);
}

void TForm1::describeForScreenReaders()
{
    using namespace Accessibility;
    // The score reads as one thing, the bar carries its caption, and the sky
    // and the sprites are told by the playfield's description.
    for (QWidget *quiet : {static_cast<QWidget *>(Image1), static_cast<QWidget *>(AnimatedImageGold),
                           static_cast<QWidget *>(AnimatedImage1), static_cast<QWidget *>(Label2),
                           static_cast<QWidget *>(Bevel1), static_cast<QWidget *>(Label4)})
        leaveOut(quiet);
    //: The playfield's name for a screen reader.
    describe(PaintBox1, QAccessible::Canvas, [] { return tr("Playfield"); }, [this] {
        return GameRules::whereIsTheStar({CraftX, CraftY}, {AnimatedImageGold->x(), AnimatedImageGold->y()});
    });
    //: The score as a screen reader reads it.
    describe(Label3, QAccessible::StaticText, [this] { return tr("Score %1").arg(Label3->text()); });
    //: The time bar's name for a screen reader.
    ProgressBar1->setAccessibleName(tr("Time to end"));
    describe(Image3, QAccessible::Graphic, [this] {
        return Image3->isHidden() ? tr("First sack empty") : tr("First sack full");
    });
    describe(Image4, QAccessible::Graphic, [this] {
        return Image4->isHidden() ? tr("Second sack empty") : tr("Second sack full");
    });
}

void TForm1::createMenus()
{
    QMenuBar *MainMenu1 = menuBar();
    MainMenu1->setFocusPolicy(Qt::NoFocus);

    //: The main menu.
    Plik1 = MainMenu1->addMenu(tr("File"));
    Start2 = Plik1->addAction(tr("&Start"), this, [this] { Label1Click(Start2); });
    N1 = Plik1->addSeparator();
    Zakocz2 = Plik1->addAction(tr("&Close"), this, [this] { Zakocz1Click(Zakocz2); });

    //: The main menu; its mnemonic should stay Alt+O.
    Opcje1 = MainMenu1->addMenu(tr("&Option"));
    Poziom1 = Opcje1->addAction(tr("&Level"), this, [this] { Poziom1Click(Poziom1); });
    //: The menu item that opens the options' page for the craft's shape.
    Wygld1 = Opcje1->addAction(tr("Shape"), this, [this] { Wygld1Click(Wygld1); });
    Prdko1 = Opcje1->addAction(tr("Speed"), this, [this] { Prdko1Click(Prdko1); });

    //: The main menu, and its item and the context menu's that show the rules.
    Pomoc1 = MainMenu1->addMenu(tr("Help"));
    Pomoc2 = Pomoc1->addAction(tr("Help"), this, [this] { Pomoc2Click(Pomoc2); });
    Oprogramie1 = Pomoc1->addAction(tr("About"), this, [this] { Oprogramie1Click(Oprogramie1); });

    PopupMenu1 = new QMenu(this);
    //: The context menu.
    Start1 = PopupMenu1->addAction(tr("Start"), this, [this] { Label1Click(Start1); });
    N2 = PopupMenu1->addSeparator();
    Stopetrudnoci1 = PopupMenu1->addAction(tr("Level"), this, [this] { Poziom1Click(Stopetrudnoci1); });
    Pomoc3 = PopupMenu1->addAction(tr("Help"), this, [this] { Pomoc2Click(Pomoc3); });
    N3 = PopupMenu1->addSeparator();
    Zakocz1 = PopupMenu1->addAction(tr("Close"), this, [this] { Zakocz1Click(Zakocz1); });
}

// The sky and the paint box take whatever lies above the panel; the panel
// keeps its height along the bottom.
void TForm1::layoutClient()
{
    const int w = m_client->width();
    const int h = m_client->height();
    const int fieldHeight = std::max(0, h - PanelHeight);
    Image1->setGeometry(0, 0, w, fieldHeight);
    PaintBox1->setGeometry(0, 0, w, fieldHeight);
    Panel1->setGeometry(0, h - PanelHeight, w, PanelHeight);
}

void TForm1::FormCreate(QObject *)
{
    StarGoal = GameValues::LevelGoals[0];
    CraftStep = GameValues::NormalStep;
    AppDir = QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/');
    // Taken once from the designed size; stretching the window later does not change them.
    FieldHeight = PaintBox1->height();
    FieldWidth = PaintBox1->width();
    CraftY = StartPlace;
    CraftX = StartPlace;
    CraftRadius = StartRadius;
    AnimatedImage1->move(CraftX, CraftY);
}

void TForm1::FormActivate(QObject *)
{
    LoadSky();
}

void DrawCraft(int X, int Y, quint16 R)
{
    paintCraft(X, Y, R, GameValues::clRed);
}

void EraseCraft(int X, int Y, quint16 R)
{
    paintCraft(X, Y, R, clSilver);
}

void TForm1::FormKeyDown(QObject *, quint16 &Key, Qt::KeyboardModifiers)
{
    EraseCraft(CraftX, CraftY, quint16(CraftRadius));
    const GameRules::Place moved =
        GameRules::steer({CraftX, CraftY}, Key, CraftStep, FieldWidth, FieldHeight);
    CraftX = moved.x;
    CraftY = moved.y;
    DrawCraft(CraftX, CraftY, quint16(CraftRadius));
    Accessibility::descriptionChanged(PaintBox1);

    if (!GameRules::touches(CraftX, CraftY, AnimatedImageGold->x(), AnimatedImageGold->y()))
        return;
    Graj(CueStar);
    AnimatedImageGold->hide();
    PlaceSprite(AnimatedImageGold, StarThreshold, StarOffset);
    LoadSky();
    AnimatedImageGold->show();
    // The label is the master copy of the score.
    Score = Label3->text().toInt() + 1;
    Label3->setText(QString::number(Score));
    Announcer1->announce(tr("Star caught, score %1 of %2").arg(Score).arg(StarGoal));
    Accessibility::descriptionChanged(PaintBox1);
}

void PlaceSprite(TAnimatedImage *Sprite, int Threshold, int Offset)
{
    QRandomGenerator random(PlacementSeed());
    // Every pass moves the sprite; only the last one decides where it stays.
    for (int left : GameRules::placementPasses(FieldWidth, Threshold, Offset, random))
        Sprite->move(left, Sprite->y());
    for (int top : GameRules::placementPasses(FieldHeight, Threshold, Offset, random))
        Sprite->move(Sprite->x(), top);
}

void TForm1::Timer2Timer(QObject *)
{
    PlaceSprite(AnimatedImage1, FaceThreshold, FaceOffset);
}

// The rule says what the tick does; the steps act on the widgets in its
// order. An outcome's message box runs a nested event loop in which this
// handler may run again, so the time is read from the bar afresh after it.
void TForm1::Timer1Timer(QObject *)
{
    const int positionBefore = ProgressBar1->position();
    const bool turbo = turboChosen();
    const GameRules::Tick tick =
        GameRules::tick(positionBefore, turbo,
                        GameRules::touches(CraftX, CraftY, AnimatedImage1->x(), AnimatedImage1->y()), Score, StarGoal);
    ProgressBar1->setPosition(tick.stepped);
    if (tick.faceCue) {
        Graj(CueFace);
        ProgressBar1->setPosition(tick.position);
    }
    announceTimeLeft(positionBefore, turbo);
    if (tick.firstSack) {
        if (Image3->isHidden())
            Announcer1->announce(tr("First sack full"));
        Image3->show();
    }
    if (tick.won)
        EndRound(true, true);
    if (GameRules::timeUp(ProgressBar1->position()))
        EndRound(GameRules::timeUpPasses(Score, StarGoal), false);
}

void TForm1::announceTimeLeft(int positionBefore, bool turbo)
{
    const int warning = GameRules::timeWarning(GameRules::timeLeftMs(positionBefore, turbo, ClockInterval),
                                               GameRules::timeLeftMs(ProgressBar1->position(), turbo, ClockInterval));
    if (warning)
        Announcer1->announce(tr("%n seconds left", nullptr, warning));
}

// Said before the box shows: the platform's bridge drops a message box's alert.
static void showOutcome(const QString &text, const QString &title, QMessageBox::Icon icon)
{
    //: An outcome as a screen reader hears it: the message's title, then its text.
    Form1->Announcer1->announce(TForm1::tr("%1: %2").arg(title, text));
    MessageBox::show(Form1, text, title, icon);
}

void EndRound(bool Passed, bool FullGoal)
{
    const GameRules::RoundEnd end = GameRules::roundEnd(Passed, FullGoal);
    if (end.holdClock)
        Form1->Timer1->stop();
    if (end.growFace)
        Form1->AnimatedImage1->resize(GrownFace);
    if (end.applause)
        Form1->Graj(CueApplause);
    if (end.secondSack)
        Form1->Image4->show();
    if (!Passed)
        showOutcome(TForm1::tr("Poorly, try again!"), TForm1::tr("Information"), QMessageBox::Warning);
    else if (FullGoal)
        showOutcome(TForm1::tr("You Won! Try higher level"), TForm1::tr("Congratulations"), QMessageBox::Information);
    else
        showOutcome(TForm1::tr("Scoring half of stars"), TForm1::tr("Congratulations"), QMessageBox::Information);
    if (end.secondSack)
        Form1->Image4->hide();
    Form1->Label3->setText(QStringLiteral("0"));
    if (end.resetScore)
        Score = 0;
    Form1->ProgressBar1->setPosition(BarMax);
    if (end.hideFirstSack)
        Form1->Image3->hide();
    if (!Form1->Timer1->isActive())
        Form1->Timer1->start();
}

void LoadSky()
{
    // Decoded here, once: the first frame shows no sky, so it need not wait
    // for the night sky's decoding.
    if (Form1->ImageNoc.isNull())
        Form1->ImageNoc = QImage(QStringLiteral(":/Noc.gif"));
    if (!Form1->Image3->isHidden()) {
        const QImage clouds = loadBitmapFile(AppDir + QStringLiteral("Chmury.bmp"), maxCloudPixels());
        Form1->Image1->setPicture(clouds.isNull() ? Form1->ImageNoc : clouds);
    } else {
        Form1->Image1->setPicture(Form1->ImageNoc);
    }
}

void TForm1::Graj(int Kind)
{
    try {
        switch (Kind) {
        case CueFace: MediaPlayer1->setFileName(AppDir + QStringLiteral("Buzka.wav")); break;
        case CueStar: MediaPlayer1->setFileName(AppDir + QStringLiteral("Star.wav")); break;
        case CueApplause: MediaPlayer1->setFileName(AppDir + QStringLiteral("Oklaski.wav")); break;
        default: break;
        }
        MediaPlayer1->open();
        MediaPlayer1->play();
    } catch (const std::exception &) {
        setWindowTitle(GameValues::soundWarning());
    }
}

void TForm1::Label1Click(QObject *)
{
    // Before the sacks are hidden, so a showing first sack still brings the clouds.
    LoadSky();
    Label3->setText(QStringLiteral("0"));
    ProgressBar1->setPosition(BarMax);
    Image3->hide();
    Image4->hide();
    Score = 0;
}

void TForm1::Zakocz1Click(QObject *)
{
    // exit() rather than quit(): quit() first asks every window to close,
    // and the About box refuses.
    QCoreApplication::exit(0);
}

void TForm1::showOptionsPage(int page)
{
    CreateSideWindows();
    OpcjeForm->present();
    OpcjeForm->PageControl1->setCurrentIndex(page);
}

void TForm1::Poziom1Click(QObject *)
{
    showOptionsPage(0);
}

void TForm1::Wygld1Click(QObject *)
{
    showOptionsPage(1);
}

void TForm1::Prdko1Click(QObject *)
{
    showOptionsPage(2);
}

void TForm1::Pomoc2Click(QObject *)
{
    CreateSideWindows();
    OpisForm->exec();
}

void TForm1::Oprogramie1Click(QObject *)
{
    CreateSideWindows();
    AboutBox->present();
}

void TForm1::FitToWorkArea()
{
    // Wayland refuses a size the window was not told while maximised or full-screen.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    if (DesktopPlatform::isWayland()) {
        // No work area to fit: the compositor's maximised size keeps clear of its panels.
        if (!(windowState() & Qt::WindowMinimized))
            setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    QScreen *s = screen();
    if (!s)
        return;
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    setGeometry(s->availableGeometry().marginsRemoved(frame));
}

void TForm1::WatchSideWindows(const QList<QWidget *> &sideWindows, const QList<QWidget *> &tracked)
{
    for (QWidget *side : sideWindows)
        side->installEventFilter(this);
    // The modal description window and message boxes are left untracked, so
    // returning from them reloads nothing.
    for (QWidget *side : tracked)
        m_focus->track(side);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle()) {
        if (event->type() == QEvent::Expose)
            wipeUncovered(static_cast<QExposeEvent *>(event));
    } else if (watched == m_client) {
        if (event->type() == QEvent::Resize)
            layoutClient();
    } else if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        // A side window's.
        FitToWorkArea();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Whatever was drawn on the playfield is gone where the window is uncovered;
// a Wayland compositor keeps every window's content, and exposes on each focus change.
void TForm1::wipeUncovered(QExposeEvent *event)
{
    if (DesktopPlatform::isWayland())
        return;
    const QPoint offset = PaintBox1->mapTo(this, QPoint(0, 0));
    // The exposed region is still what the platform reports for a widget's window.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QRegion exposed = event->region();
    QT_WARNING_POP
    for (const QRect &r : exposed)
        PaintBox1->wipe(r.translated(-offset));
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    quint16 key = virtualKey(event->key());
    FormKeyDown(this, key, event->modifiers());
}

// No control takes the focus, so Tab is a key like any other.
bool TForm1::focusNextPrevChild(bool)
{
    return false;
}

void TForm1::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (QWindow *w = windowHandle(); w && !m_watchingExpose) {
        w->installEventFilter(this);
        m_watchingExpose = true;
    }
    FitToWorkArea();
}

bool TForm1::event(QEvent *event)
{
    // The window manager's frame is only known once the window is up: fit
    // again then, so the frame and not just the client fills the work area.
    if (event->type() == QEvent::WindowActivate && !m_frameKnown) {
        m_frameKnown = true;
        FitToWorkArea();
    }
    return QMainWindow::event(event);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    event->accept();
    Zakocz1Click(this);
}
