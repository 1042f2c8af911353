#pragma once

#include "app/theme/icon_glyph.h"

#include <QPushButton>

// A scope chip of the search dialog: a pill with an icon and a label, in the
// primary colour while selected and muted otherwise.
class SearchScopeButton : public QPushButton
{
    Q_OBJECT

public:
    SearchScopeButton(IconGlyph icon, const QString &label, bool selected, QWidget *parent = nullptr);

    bool selected() const { return m_selected; }
    void setSelected(bool selected);

private:
    void restyle();

    IconGlyph m_icon;
    bool m_selected;
};
