#pragma once

#include <QDialog>
#include <QFont>
#include <QIcon>

// A fixed-size dialog window, in the 11-pixel font the windows were laid out
// for, shown and hidden for the program's whole life. The first
// showing puts it in the centre of firstCentre(); later showings keep the
// place it was left at. It has no cancel button, so Escape presses nothing.
class SideWindow : public QDialog
{
    Q_OBJECT
public:
    enum class CloseBox { Shown, None };
    SideWindow(const QString &title, QSize clientSize, CloseBox closeBox, QWidget *parent);

    void setVisible(bool visible) override;
    // Shows the window in front with the focus, bringing it back if it was minimised.
    void present();

protected:
    // Where the window's centre goes at its first showing: the screen's centre.
    virtual QPoint firstCentre() const;
    // Condenses captions too wide for their place, once, before the first
    // showing: each stretch tried loads a font, too slow to spend at start-up
    // on windows the player may never open.
    virtual void fitCaptions() {}
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_placed = false;
};

// The application's font at a height in pixels, as the windows were laid out.
QFont pixelFont(int pixels);

// The OK buttons' glyph, a green tick. Drawn here: looking one up in the icon
// theme is a good part of the program's start-up time.
QIcon okGlyph();
