#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// Shows one picture stretched over the whole widget. The scaled copy is made
// once per picture and size, not at every repaint nor when the same picture
// is set again; the one before is kept too, for when it comes back.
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
    QImage m_picture;
    QPixmap m_scaled;
    // The picture shown before and its scaled copy: the night sky returns
    // after the clouds, and the clouds at the next round.
    QImage m_previous;
    QPixmap m_previousScaled;
};
