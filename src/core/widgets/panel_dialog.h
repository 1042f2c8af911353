#pragma once

#include <QDialog>

class QVBoxLayout;
class RoundedPanel;

// A frameless modal dialog drawn as one rounded panel with a soft shadow:
// the frame of the application's own dialogs (forms, pickers, the date
// picker). Subclasses fill contentLayout().
class PanelDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PanelDialog(QWidget *parent, int radius = 20);

    QVBoxLayout *contentLayout() const { return m_content; }
    RoundedPanel *panel() const { return m_panel; }

    // Room taken by the shadow on every side of the panel.
    static constexpr int shadowExtent = 10;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    RoundedPanel *m_panel;
    QVBoxLayout *m_content;
};
