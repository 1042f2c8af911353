/*
 * Builds the shared dialog frame, a RoundedPanel filling the window with a content layout inside
 * it, and colours the panel from the palette, once at construction and again at each palette
 * change.
 */
#include "core/widgets/panel_dialog.h"

#include "core/widgets/dialog_geometry.h"
#include "core/widgets/rounded_panel.h"
#include "core/widgets/widget_palette.h"

#include <QEvent>
#include <QVBoxLayout>

PanelDialog::PanelDialog(QWidget *parent, int radius) : QDialog(parent)
{
    setModal(true);
    makePanelWindow(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new RoundedPanel(this);
    m_panel->setRadius(radius);
    m_panel->setShadowExtent(shadowExtent);
    outer->addWidget(m_panel);
    m_content = new QVBoxLayout(m_panel);
    // These margins count from the panel widget's edge, shadow included: 10 + 24 = 34 at the left
    // leaves 24 inside the visible panel.
    m_content->setContentsMargins(shadowExtent + 24, shadowExtent + 22, shadowExtent + 24, shadowExtent + 18);
    m_content->setSpacing(0);
    applyColors();
}

void PanelDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void PanelDialog::applyColors()
{
    m_panel->setFill(widget_palette::panelFill(palette()));
    m_panel->setBorder(widget_palette::panelBorder(palette()), 0.8);
}
