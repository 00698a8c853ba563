#pragma once

#include <QImage>
#include <QWidget>

// Shows one picture stretched over the whole widget, scaled at paint time for
// the area being painted. No copy of the widget's size is kept, so memory does
// not grow with the screen: only the picture itself in a format that draws
// fast, shrunk first when the widget is smaller than the picture. The picture
// before is kept too, for when it comes back.
class StretchedImage : public QWidget
{
    Q_OBJECT
public:
    explicit StretchedImage(QWidget *parent = nullptr);

    // Replaces the picture and says so, so whatever is drawn over it gets
    // wiped. The widget repaints only when the new picture looks different.
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }

signals:
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The picture ready to be stretched over `pixels` device pixels: never larger than the picture.
    const QImage &source(const QSize &pixels);

    QImage m_picture;
    QImage m_source;
    // The picture shown before and its drawing copy: the night sky returns
    // after the clouds, and the clouds at the next round.
    QImage m_previous;
    QImage m_previousSource;
};
