#pragma once

#include <QAccessible>
#include <QLabel>

// A label that reports a left click released over it. A screen reader sees it
// as a button or a link (accessibleRole) with a Press action that clicks it.
class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickLabel(const QString &text, QWidget *parent = nullptr);

    QAccessible::Role accessibleRole() const { return m_role; }
    void setAccessibleRole(QAccessible::Role role) { m_role = role; }
    // What a click does, without the mouse.
    void click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QAccessible::Role m_role = QAccessible::Button;
};
