#pragma once

#include <QIcon>
#include <QPushButton>

// A chip: a small fully rounded button on the neutral fill. A selectable chip
// toggles; while selected it takes the soft brand tint and a check mark in the
// brand's text colour. The style sheet draws it (property "chip").
class ChipButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ChipButton(const QString &text, bool selectable = false, QWidget *parent = nullptr);

    // An icon shown while the chip is not selected (16 pixels).
    void setLeadingIcon(const QIcon &icon);

    static constexpr int iconPixels = 16;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshIcon();

    QIcon m_leading;
};
