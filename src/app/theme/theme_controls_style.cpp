/*
 * Holds the style sheet of the input controls as one template and fills it with the colours and
 * sizes of a builder. Colours, text sizes and density-dependent measures come in as placeholders,
 * while fixed measures such as most radii and paddings are written out. Rules run from general to
 * special: a plain widget type first, then its variants and states, then dynamic properties such
 * as chip or dropdown. Where two matching rules are equally specific, Qt takes the later one, so
 * moving a rule can change the look. Every placeholder needs a key of the same spelling in
 * themeStyleValues().
 */
#include "app/theme/style_template.h"
#include "app/theme/theme_builder.h"
#include "app/theme/theme_style_sheet.h"
#include "app/theme/theme_style_values.h"

namespace {

// Buttons, inputs, selection controls, sliders, progress and scroll bars.
// Fields and buttons keep the standard density whatever the setting.
const char *const controlsTemplate = R"QSS(
QPushButton {
    background: {fill}; color: {outlinedText}; border: none; border-radius: 10px;
    min-height: 30px; padding: 9px 18px; font-size: {text14}; font-weight: 600;
}
QPushButton:hover { background: {outlinedHover}; }
QPushButton:pressed { background: {outlinedPressed}; }
QPushButton:focus { background: {outlinedFocus}; }
QPushButton:disabled { color: {muted}; }
QPushButton[variant="filled"], QPushButton[variant="elevated"], QPushButton:default {
    background: {primary}; color: {onPrimary};
}
QPushButton[variant="filled"]:hover, QPushButton[variant="elevated"]:hover, QPushButton:default:hover { background: {filledHover}; }
QPushButton[variant="filled"]:pressed, QPushButton[variant="elevated"]:pressed, QPushButton:default:pressed { background: {filledPressed}; }
QPushButton[variant="filled"]:focus, QPushButton[variant="elevated"]:focus, QPushButton:default:focus { background: {filledFocus}; }
QPushButton[variant="filled"]:disabled, QPushButton[variant="elevated"]:disabled, QPushButton:default:disabled {
    background: {fill}; color: {muted};
}
QPushButton[variant="text"] {
    background: {transparent}; color: {accentText}; padding: 8px 14px; font-weight: 500;
}
QPushButton[variant="text"]:hover { background: {flatHover}; }
QPushButton[variant="text"]:pressed { background: {flatPressed}; }
QPushButton[variant="text"]:focus { background: {flatFocus}; }
QPushButton[variant="text"]:disabled { color: {muted}; }
QPushButton[variant="icon"], QToolButton {
    background: {transparent}; color: {ink2}; border: none; border-radius: 10px;
    min-width: 34px; min-height: 34px; padding: 7px;
}
QPushButton[variant="icon"]:hover, QToolButton:hover { background: {iconHover}; }
QPushButton[variant="icon"]:pressed, QToolButton:pressed { background: {iconPressed}; }
QPushButton[variant="icon"]:focus, QToolButton:focus { background: {iconFocus}; }
QPushButton[variant="icon"]:disabled, QToolButton:disabled { color: {mutedHalf}; }
/* The action icons inside a line edit are tool buttons too: keep them inside the field. */
QLineEdit QToolButton { min-width: 0px; min-height: 0px; padding: 0px; border-radius: 0px; }

QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox {
    background: {field}; color: {ink}; border: 1px solid {fieldEdge}; border-radius: 10px;
    padding: 5px 14px; min-height: 36px; font-size: {text14};
    selection-background-color: {primary}; selection-color: {onPrimary};
}
QPlainTextEdit, QTextEdit { padding: 8px 14px; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus, QComboBox:focus {
    border: 2px solid {focusEdge}; padding: 4px 13px;
}
QPlainTextEdit:focus, QTextEdit:focus { padding: 7px 13px; }
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled {
    border: 1px solid {fieldEdgeDisabled}; color: {muted};
}
QLineEdit[error="true"], QPlainTextEdit[error="true"], QTextEdit[error="true"],
QAbstractSpinBox[error="true"], QComboBox[error="true"] {
    border: 1px solid {errorEdge};
}
QLineEdit[error="true"]:focus, QPlainTextEdit[error="true"]:focus, QTextEdit[error="true"]:focus,
QAbstractSpinBox[error="true"]:focus, QComboBox[error="true"]:focus {
    border: 2px solid {error};
}
QComboBox { padding: 5px 14px; }
QComboBox::drop-down { border: none; width: 28px; subcontrol-origin: padding; subcontrol-position: center right; }
QComboBox::down-arrow { image: url(:/orbalend/images/chevron-down-{mode}.svg); width: 12px; height: 12px; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button {
    border: none; background: {transparent}; width: 22px; subcontrol-origin: border;
}
QAbstractSpinBox::up-button { subcontrol-position: top right; margin: 4px 6px 0 0; }
QAbstractSpinBox::down-button { subcontrol-position: bottom right; margin: 0 6px 4px 0; }
QAbstractSpinBox::up-arrow { image: url(:/orbalend/images/chevron-up-{mode}.svg); width: 10px; height: 10px; }
QAbstractSpinBox::down-arrow { image: url(:/orbalend/images/chevron-down-{mode}.svg); width: 10px; height: 10px; }

/* Drop-down lists: an up-down chevron, and only the resting and focused borders. */
QComboBox[dropdown="true"] { combobox-popup: 0; }
QComboBox[dropdown="true"]::drop-down { width: 34px; }
QComboBox[dropdown="true"]::down-arrow {
    image: url(:/orbalend/images/chevron-up-down-{mode}.svg); width: 16px; height: 16px;
}
QComboBox[dropdown="true"][error="true"] { border: 1px solid {fieldEdge}; }
QComboBox[dropdown="true"][error="true"]:focus { border: 2px solid {focusEdge}; }

/* Chips: fully rounded, the neutral fill, the soft brand tint when selected. */
QPushButton[chip="true"], QToolButton[chip="true"] {
    background: {fill}; color: {ink}; border: none; border-radius: {chipRadius};
    min-height: {chipContent}; max-height: {chipContent}; min-width: 0px; padding: 3px 12px 3px 10px;
    font-size: {text13}; font-weight: 400;
}
QPushButton[chip="true"]:hover, QToolButton[chip="true"]:hover { background: {chipHover}; }
QPushButton[chip="true"]:pressed, QToolButton[chip="true"]:pressed { background: {chipPressed}; }
QPushButton[chip="true"]:focus, QToolButton[chip="true"]:focus { background: {chipFocus}; }
QPushButton[chip="true"]:checked, QToolButton[chip="true"]:checked { background: {soft}; }
QPushButton[chip="true"]:checked:hover, QToolButton[chip="true"]:checked:hover { background: {chipSelectedHover}; }
QPushButton[chip="true"]:disabled, QToolButton[chip="true"]:disabled { background: {fill}; color: {muted}; }

/* Segmented buttons: a track of the neutral fill with the chosen segment raised. */
QFrame[segmented="true"] { background: {fill}; border: none; border-radius: 10px; padding: 2px; }
QFrame[segmented="true"] QPushButton {
    background: {transparent}; color: {ink2}; border: none; border-radius: 8px;
    min-height: {segmentContent}; max-height: {segmentContent}; padding: 4px 14px;
    font-size: {text13}; font-weight: 600;
}
QFrame[segmented="true"] QPushButton:hover { background: {segmentHover}; }
QFrame[segmented="true"] QPushButton:pressed { background: {segmentPressed}; }
QFrame[segmented="true"] QPushButton:checked { background: {elevated}; color: {ink}; }
QFrame[segmented="true"] QPushButton:disabled { color: {muted}; }

QCheckBox, QRadioButton { color: {ink}; spacing: 8px; min-height: {denseCheckHeight}; }
QCheckBox:disabled, QRadioButton:disabled { color: {muted}; }

QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: {sliderInactive}; }
QSlider::sub-page:horizontal { height: 4px; border-radius: 2px; background: {primary}; }
QSlider::add-page:horizontal { height: 4px; border-radius: 2px; background: {sliderInactive}; }
QSlider::handle:horizontal {
    background: #FFFFFF; border: 1px solid {line}; width: 18px; height: 18px; margin: -8px 0; border-radius: 9px;
}
QSlider::handle:horizontal:hover, QSlider::handle:horizontal:pressed { border: 4px solid {soft}; margin: -10px -2px; }

QProgressBar {
    background: {fill}; border: none; border-radius: 3px; min-height: 5px; max-height: 6px;
    color: {transparent}; text-align: center;
}
QProgressBar::chunk { background: {primary}; border-radius: 3px; }

QScrollBar:vertical { background: {transparent}; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: {transparent}; height: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: {scrollThumb}; border-radius: 3px; min-height: 28px; }
QScrollBar::handle:horizontal { background: {scrollThumb}; border-radius: 3px; min-width: 28px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QTabWidget::pane { border: none; }
QTabBar::tab {
    background: {transparent}; color: {muted}; border: none; border-radius: 10px;
    padding: {denseTabV} {denseTabH}; margin: 0 2px; font-size: {text14}; font-weight: 500;
}
QTabBar::tab:hover { background: {tabHover}; }
QTabBar::tab:selected { background: {soft}; color: {accentText}; font-weight: 600; }
)QSS";

} // namespace

// Some numbers in the template are tied to each other. A focused field has a 2px border instead of
// 1px, so its padding shrinks by 1px and the text stays put: 1 + 5 = 2 + 4 vertically, 1 + 14 = 2
// + 13 horizontally. The multi-line editors need their own focus padding for the same reason, 1 +
// 8 = 2 + 7. The focused error rule sets only the border and relies on the general focus rule for
// the padding. Change a border width or a padding only together with its partner.
QString controlsStyleSheet(const ThemeBuilder &builder)
{
    // Other numbers are tied to themeStyleValues(), which subtracts the template's vertical
    // padding from the full height: 3 + 3 for a chip, 4 + 4 for a segment. At the standard density
    // a chip is 26 + 6 = 32 pixels high. Its equal minimum and maximum heights pin it there, so a
    // larger font scale enlarges the text but not the chip. {mode} becomes part of the arrow image
    // names, so each chevron needs a "-dark" and a "-light" file in the resources. The hover,
    // pressed and focus colours arrive already blended, because a background here replaces the one
    // beneath it.
    return fillStyleTemplate(QString::fromUtf8(controlsTemplate), themeStyleValues(builder));
}
