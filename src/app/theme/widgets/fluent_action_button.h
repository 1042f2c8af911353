#pragma once

#include "app/theme/icon_glyph.h"

#include <QPushButton>
#include <functional>

// The three looks of an action button, in order: filled, outlined, and a
// quiet text button.
enum class FluentActionKind { filled, outlined, subtle };

// A button with an icon and a label whose look follows its kind.
class FluentActionButton : public QPushButton
{
    Q_OBJECT

public:
    FluentActionButton(const QString &label, const IconGlyph &icon, FluentActionKind kind,
                       QWidget *parent = nullptr);

    FluentActionKind kind() const { return m_kind; }

private:
    void restyle();

    IconGlyph m_icon;
    FluentActionKind m_kind;
};
