/*
 * Builds a titled box with one radio button per item, using each button's list index as its group
 * id, and places the buttons by hand. Each resize, font change or fitItems call redoes the
 * placement, splitting the height below the title into equal rows. A button becoming checked emits
 * clicked.
 */
#include "RadioGroup.h"

#include "FitText.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QResizeEvent>

RadioGroup::RadioGroup(const QString &title, const QStringList &items, QWidget *parent)
    : QGroupBox(title, parent)
    , m_group(new QButtonGroup(this))
{
    for (const QString &item : items) {
        auto *button = new QRadioButton(item, this);
        // The id equals the index in m_buttons, so checkedId serves as itemIndex and is -1 while
        // nothing is checked.
        m_group->addButton(button, int(m_buttons.size()));
        m_buttons.append(button);
    }
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            emit clicked();
    });
    layoutButtons();
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (QRadioButton *b = button(index))
        b->setChecked(true);
}

QRadioButton *RadioGroup::button(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void RadioGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    layoutButtons();
}

void RadioGroup::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        layoutButtons();
}

void RadioGroup::fitItems()
{
    m_fitItems = true;
    layoutButtons();
}

// Items share the height below the title evenly, as in a classic radio group.
void RadioGroup::layoutButtons()
{
    if (m_buttons.isEmpty())
        return;
    const int top = title().isEmpty() ? 4 : fontMetrics().height();
    // Example: height 100, a 16-pixel title and four items give (100 - 16 - 4) / 4 = 20 pixels per
    // row; never below 1.
    const int rowHeight = std::max(1, (height() - top - 4) / int(m_buttons.size()));
    const int rowWidth = std::max(0, width() - 12);
    for (int i = 0; i < m_buttons.size(); ++i) {
        QRadioButton *b = m_buttons[i];
        b->setFont(font());
        if (m_fitItems)
            FitText::condenseToFit(b, rowWidth);
        b->setGeometry(8, top + i * rowHeight, rowWidth, rowHeight);
    }
}
