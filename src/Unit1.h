#pragma once

#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QString>
#include <functional>

class Announcer;
class ClampedProgressBar;
class ClickLabel;
class FocusTracker;
class MediaPlayer;
class PaintLayer;
class QAction;
class QExposeEvent;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class StretchedImage;
class TAnimatedImage;

// Game state, shared by the main window, the play rules and the options window.
extern int CraftX;
extern int CraftY;
extern int CraftRadius;
extern int CraftStep;
extern int FieldWidth;
extern int FieldHeight;
extern int Score;
extern int StarGoal;
extern QString AppDir;

// Seeds the placement of the sprites; the time of day in milliseconds unless a
// test puts another clock here.
extern std::function<quint32()> PlacementSeed;

// Sound cues for Graj.
constexpr int CueFace = 1;
constexpr int CueStar = 2;
constexpr int CueApplause = 3;

class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Playfield, from the bottom of the stacking order up.
    StretchedImage *Image1 = nullptr;
    TAnimatedImage *AnimatedImageGold = nullptr;
    TAnimatedImage *AnimatedImage1 = nullptr;
    PaintLayer *PaintBox1 = nullptr;
    // The night sky; null until the first LoadSky decodes it.
    QImage ImageNoc;

    // Bottom panel.
    QFrame *Panel1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QFrame *Bevel1 = nullptr;
    ClickLabel *Label1 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Image3 = nullptr;
    QLabel *Image4 = nullptr;
    ClampedProgressBar *ProgressBar1 = nullptr;

    // Speaks catches, the first sack, the time running low and outcomes to a screen reader.
    Announcer *Announcer1 = nullptr;

    MediaPlayer *MediaPlayer1 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;

    QMenu *Plik1 = nullptr;
    QAction *Start2 = nullptr;
    QAction *N1 = nullptr;
    QAction *Zakocz2 = nullptr;
    QMenu *Opcje1 = nullptr;
    QAction *Poziom1 = nullptr;
    QAction *Wygld1 = nullptr;
    QAction *Prdko1 = nullptr;
    QMenu *Pomoc1 = nullptr;
    QAction *Pomoc2 = nullptr;
    QAction *Oprogramie1 = nullptr;

    QMenu *PopupMenu1 = nullptr;
    QAction *Start1 = nullptr;
    QAction *N2 = nullptr;
    QAction *Stopetrudnoci1 = nullptr;
    QAction *Pomoc3 = nullptr;
    QAction *N3 = nullptr;
    QAction *Zakocz1 = nullptr;

    // Plays sound cue Kind (CueFace, CueStar, CueApplause); warns in the caption when it cannot.
    void Graj(int Kind);
    // Sets the window, frame included, to the screen's work area.
    void FitToWorkArea();
    // Keeps the main window on the work area whenever one of `sideWindows` is
    // shown or hidden, and reloads the sky when the main window takes the
    // focus back from one of `tracked`. (It loads the sky when it takes the
    // focus for the first time by itself.)
    void WatchSideWindows(const QList<QWidget *> &sideWindows, const QList<QWidget *> &tracked);

    void FormCreate(QObject *Sender);
    void FormActivate(QObject *Sender);
    void FormKeyDown(QObject *Sender, quint16 &Key, Qt::KeyboardModifiers Shift);
    void Label1Click(QObject *Sender);
    void Zakocz1Click(QObject *Sender);
    void Timer1Timer(QObject *Sender);
    void Timer2Timer(QObject *Sender);
    void Poziom1Click(QObject *Sender);
    void Wygld1Click(QObject *Sender);
    void Prdko1Click(QObject *Sender);
    void Pomoc2Click(QObject *Sender);
    void Oprogramie1Click(QObject *Sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createPlayfield(QWidget *client);
    void createPanel(QWidget *client);
    void createMenus();
    void describeForScreenReaders();
    void announceTimeLeft(int positionBefore, bool turbo);
    void layoutClient();
    void wipeUncovered(QExposeEvent *event);
    void showOptionsPage(int page);

    QWidget *m_client = nullptr;
    FocusTracker *m_focus = nullptr;
    bool m_frameKnown = false;
    bool m_watchingExpose = false;
};

extern TForm1 *Form1;

// Paint the craft red, or its old place silver, on the playfield.
void DrawCraft(int X, int Y, quint16 R);
void EraseCraft(int X, int Y, quint16 R);
// Puts the night sky, or the cloud sky once the first sack shows, behind the playfield.
void LoadSky();
// Shows a round's outcome and sets up the next round.
void EndRound(bool Passed, bool FullGoal);
// Moves a sprite to a random place, pass by pass.
void PlaceSprite(TAnimatedImage *Sprite, int Threshold, int Offset);
