#pragma once

#include "Application.h"
#include "Unit1.h"
#include "kit/MediaPlayer.h"
#include "kit/MessageBox.h"
#include "kit/SideWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// All five windows, created as the program creates them, with the game's
// clocks stopped so a test drives every tick itself. With MainOnly the side
// windows are left unmade, as the program has it until a menu wants one.
struct FormFixture
{
    enum class Windows { All, MainOnly };

    explicit FormFixture(Windows windows = Windows::All)
    {
        // As a fresh process would have it.
        Score = 0;
        if (windows == Windows::All)
            CreateForms();
        else
            CreateMainWindow();
        Form1->Timer1->stop();
        Form1->Timer2->stop();
    }
    ~FormFixture()
    {
        MessageBox::setHandler({});
        DestroyForms();
    }
    FormFixture(const FormFixture &) = delete;
    FormFixture &operator=(const FormFixture &) = delete;
};

// Records the messages shown instead of showing them.
struct MessageRecorder
{
    QList<MessageBox::Request> shown;

    MessageRecorder()
    {
        MessageBox::setHandler([this](const MessageBox::Request &r) { shown.append(r); });
    }
    QStringList texts() const
    {
        QStringList t;
        for (const MessageBox::Request &r : shown)
            t.append(r.text);
        return t;
    }
};

// Stands in for the sound device and remembers what it was asked to play.
class RecordingOutput : public AudioOutput
{
public:
    bool available = true;
    int starts = 0;
    int stops = 0;
    qint64 lastFrames = 0;

    // The cues in the order they were started, by file name.
    QStringList played;

    void open(const SoundFile &) override
    {
        if (!available)
            throw MediaError("no sound server");
    }
    void start(std::shared_ptr<SoundFile> sound) override
    {
        ++starts;
        lastFrames = sound->frames();
        played.append(QFileInfo(Form1->MediaPlayer1->fileName()).fileName());
    }
    void stop() override { ++stops; }
};

// Gives the main window a player that records instead of sounding.
inline RecordingOutput *installRecordingPlayer()
{
    auto output = std::make_unique<RecordingOutput>();
    RecordingOutput *recorder = output.get();
    delete Form1->MediaPlayer1;
    Form1->MediaPlayer1 = new MediaPlayer(std::move(output), Form1);
    return recorder;
}

// A folder standing in for the one beside the executable, holding the named
// run-time files copied from the source tree; AppDir points at it.
struct DataDir
{
    QTemporaryDir dir;

    explicit DataDir(const QStringList &files = {QStringLiteral("Buzka.wav"), QStringLiteral("Star.wav"),
                                                 QStringLiteral("Oklaski.wav"), QStringLiteral("Chmury.bmp")})
    {
        for (const QString &name : files)
            QFile::copy(QStringLiteral(ZOZIROVI_SOURCE_DIR "/data/") + name, path(name));
        AppDir = dir.path() + QLatin1Char('/');
    }
    QString path(const QString &name) const { return dir.filePath(name); }
};

// The window really holds the focus. (QTest::qWaitForWindowActive also counts
// the main window's dialogs as active while the main window has the focus.)
inline bool becomesActive(QWidget *window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// A side window's frame: title, fixed size, font, caption buttons, owner, and
// hidden until asked for. Call with QVERIFY(!QTest::currentTestFailed()) after.
inline void checkSideWindowFrame(QWidget *window, const QString &title, QSize size,
                                 SideWindow::CloseBox closeBox)
{
    QCOMPARE(window->windowTitle(), title);
    QCOMPARE(window->size(), size);
    QCOMPARE(window->minimumSize(), size);
    QCOMPARE(window->maximumSize(), size);
    QCOMPARE(window->font().pixelSize(), 11);
    const Qt::WindowFlags flags = window->windowFlags();
    if (closeBox == SideWindow::CloseBox::None) {
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    } else {
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    }
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(window->parentWidget(), Form1);
    QVERIFY(window->isHidden());
}
