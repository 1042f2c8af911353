#pragma once

#include "features/auth/presentation/glass_surface.h"

// A fully rounded frosted label with a white icon, on the sign-in brand panel.
class LoginPill : public GlassSurface
{
    Q_OBJECT

public:
    // `icon` is a code point of the design-system icon font.
    LoginPill(char32_t icon, const QString &label, QWidget *parent = nullptr);

    static constexpr int iconSize = 14;

    // Measures and draws the label on a worker thread.
    void prepare(double devicePixelRatio);

private:
    class PrerenderedText *m_label = nullptr;
};
