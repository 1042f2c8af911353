#pragma once

#include "app/theme/hsv_color.h"

#include <QColor>
#include <QDialog>
#include <QList>

class QLabel;
class ColorSwatchButton;
class HueBar;
class SaturationValueBox;

// The colour dialog: fourteen named suggestions, a saturation and brightness
// square, a hue bar and a preview with the colour's name. "Usar esta cor"
// accepts with the current colour; "Cancelar", Escape or closing rejects.
class ColorPickerDialog : public QDialog
{
    Q_OBJECT

public:
    ColorPickerDialog(const QString &title, const QColor &initial, QWidget *parent = nullptr);

    static constexpr int dialogWidth = 340;

    HsvColor currentHsv() const { return m_hsv; }
    QColor currentColor() const { return m_hsv.toColor(); }

private:
    void setCurrent(const HsvColor &hsv);
    void sync();

    HsvColor m_hsv;
    QList<ColorSwatchButton *> m_suggestions;
    SaturationValueBox *m_square;
    HueBar *m_hueBar;
    QWidget *m_preview;
    QLabel *m_previewName;
};
