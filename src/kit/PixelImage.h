#pragma once

#include <QLabel>

// A label showing a picture at its own size. Unlike QLabel, which smooths a
// picture scaled to a HiDPI screen, whole-number scales double its pixels, so
// pixel art stays sharp.
class PixelImage : public QLabel
{
    Q_OBJECT
public:
    explicit PixelImage(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
