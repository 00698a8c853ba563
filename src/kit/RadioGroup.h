#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A framed column of radio buttons with one chosen item, by index.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    RadioGroup(const QString &title, const QStringList &items, QWidget *parent = nullptr);

    // The chosen item, or -1 when none is. Choosing another item by program
    // reports it as a click too; choosing the chosen one again does not.
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton *button(int index) const;
    // From now on, an item too wide for the group is condensed rather than
    // cut off. Each stretch tried loads a font: left until the group shows.
    void fitItems();

signals:
    // Another item was chosen, by the player or the program.
    void clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutButtons();

    QButtonGroup *m_group;
    QList<QRadioButton *> m_buttons;
    bool m_fitItems = false;
};
