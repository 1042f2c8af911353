#pragma once

class QWidget;

// A side × side tile of the soft brand tint with one icon (a code point of
// the design-system icon font) in the brand colour.
QWidget *brandIconTile(char32_t icon, int side, double radius, double iconSize, QWidget *parent = nullptr);

// The title block of the first-user dialog: a brand-tinted tile with the
// add-person icon beside "Criar acesso" and its subtitle.
QWidget *authPopupTitle(QWidget *parent = nullptr);
