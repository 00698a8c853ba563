#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

// A sprite: frames side by side in one glyph, shown one at a time and
// advanced every interval. The glyph's bottom-left pixel colour is transparent.
class TAnimatedImage : public QWidget
{
    Q_OBJECT
public:
    explicit TAnimatedImage(QWidget *parent = nullptr);

    void setGlyph(const QImage &glyph);
    const QImage &glyph() const { return m_glyph; }
    void setNumGlyphs(int count);
    int numGlyphs() const { return m_numGlyphs; }
    // Shows frame index, pulled into 0 … numGlyphs() - 1.
    void setGlyphNum(int index);
    int glyphNum() const { return m_glyphNum; }
    void setInterval(int msec);
    int interval() const { return m_interval; }
    void setActive(bool active);
    bool active() const { return m_active; }
    // When on, the sprite is held at the size of one frame.
    void setAutoSize(bool autoSize);
    bool autoSize() const { return m_autoSize; }
    QSize frameSize() const;

public slots:
    // One animation step: the next frame, or nothing while hidden, single-framed
    // or before the window exists on screen.
    void nextFrame();

signals:
    // The sprite's rectangle (in parent coordinates) was drawn afresh: whatever
    // was drawn over it there is gone.
    void areaRepainted(const QRect &rect);

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void applyAutoSize();
    void rebuildFrames();
    // Redraws the sprite and, when it is on screen, reports its rectangle.
    void repaintArea();
    // Reports the rectangle last reported (if it differs) and the current one.
    void announceGeometry();

    QImage m_glyph;
    QList<QImage> m_frames; // transparent colour already keyed out
    int m_numGlyphs = 1;
    int m_glyphNum = 0;
    int m_interval = 100;
    bool m_active = false;
    bool m_autoSize = true;
    QTimer m_timer;
    QRect m_shownRect; // last rectangle reported while visible
};
