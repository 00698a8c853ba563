#pragma once

#include <QColor>
#include <QWidget>

// A filled circle or square with a thin black outline, centred in its rectangle.
class TShape : public QWidget
{
public:
    enum ShapeType { stCircle, stSquare };

    explicit TShape(QWidget *parent = nullptr);

    ShapeType shape() const { return m_shape; }
    void setShape(ShapeType shape);
    QColor brushColor() const { return m_brush; }
    void setBrushColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ShapeType m_shape = stCircle;
    QColor m_brush = Qt::white;
};
