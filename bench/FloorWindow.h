#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QTimer>

class QLabel;
class FloorOverlay;

// The least a Qt game with a stretched sky does: a main window on the work
// area, a menu bar, a 512 x 512 picture stretched over the client area and
// one idle timer. Arrow keys paint a marker on a retained overlay and Space
// puts the picture back, so key presses have a floor to compare with too.
class FloorWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit FloorWindow(QWidget *parent = nullptr);

    static constexpr int MarkerStep = 10;
    static constexpr QPoint MarkerStart{15, 15};

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void fitToWorkArea();

    QImage m_picture;
    QLabel *m_sky = nullptr;
    FloorOverlay *m_overlay = nullptr;
    QTimer m_timer;
    int m_ticks = 0;
    QPoint m_marker;
    bool m_frameKnown = false;
};
