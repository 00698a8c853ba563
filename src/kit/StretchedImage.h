#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

// Shows one picture stretched over the whole widget. The scaled copy is made
// once per picture and size, not at every repaint.
class StretchedImage : public QWidget
{
    Q_OBJECT
public:
    explicit StretchedImage(QWidget *parent = nullptr);

    // Replaces the picture; everything over the widget is repainted.
    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }

signals:
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
    QPixmap m_scaled;
};
