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
    void ensureSurface();

    QImage m_surface;
    QColor m_pen = Qt::black;
    QColor m_brush = Qt::white;
};
