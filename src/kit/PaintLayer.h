#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// A transparent drawing surface that keeps what was drawn on it, like drawing
// straight onto the screen: it stays until the area is wiped.
class PaintLayer : public QWidget
{
    Q_OBJECT
public:
    explicit PaintLayer(QWidget *parent = nullptr);

    void setPenColor(const QColor &color) { m_pen = color; }
    void setBrushColor(const QColor &color) { m_brush = color; }
    // Filled shapes bounded by (x1, y1) and (x2, y2), right and bottom edges excluded.
    void rectangle(int x1, int y1, int x2, int y2);
    void ellipse(int x1, int y1, int x2, int y2);

    // The drawing as it stands, in logical pixels; transparent where nothing is drawn.
    QImage image() const;

public slots:
    void wipe(const QRect &rect);
    void wipeAll();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Shape { Rectangle, Ellipse };
    void drawShape(Shape shape, int x1, int y1, int x2, int y2);
    // Starts a new, empty drawing when the widget's size or pixel ratio changed.
    void ensureSurface();
    void resetSurface();
    // Grows the stored part of the drawing to hold `area` (logical, inside the widget).
    void growSurface(const QRect &area);
    QRect surfaceRect() const;

    // Only the top-left part of the drawing that holds something is stored:
    // the craft never leaves a small corner of a full-screen playfield.
    QImage m_surface;
    bool m_hasDrawing = false; // a drawing of the widget's size exists, stored or not
    QSize m_pixels;            // that drawing's size in device pixels
    qreal m_ratio = 1;
    // Holds every pixel drawn since the last wipe of everything; outside it
    // the drawing is transparent, so it needs neither clearing nor painting.
    QRect m_drawn;
    QColor m_pen = Qt::black;
    QColor m_brush = Qt::white;
};
