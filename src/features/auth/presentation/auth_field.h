#pragma once

#include "app/theme/glyph_pictures.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;

// One input of the sign-in and password screens: its label, the input with
// an icon in front, an optional button at its end that shows or hides the
// text, a helper line, and the validation message shown only after a check.
//
// Object names: `name` + "Input" for the input, "Error" for the message,
// "Toggle" for the visibility button.
class AuthField : public QWidget
{
    Q_OBJECT

public:
    // `icon` is a code point of the design-system icon font.
    AuthField(const QString &label, char32_t icon, const QString &name, QWidget *parent = nullptr);

    // The icons a field with `icon` (and the visibility button, if it has
    // one) shows in the current theme: they can be drawn ahead once the icon
    // fonts are in.
    static std::vector<glyph_pictures::Request> iconPictures(char32_t icon, bool withToggle, double devicePixelRatio);

    QLineEdit *input() const { return m_input; }
    QString text() const;
    void setText(const QString &text);

    // Hides the text (passwords) until the visibility button shows it.
    void setHidden(bool hidden);
    // Adds the visibility button; its tooltips, when given, say what a click
    // does. The button only asks: the owner decides, as one flag can serve
    // several fields.
    QToolButton *addVisibilityToggle(const QString &showTip = {}, const QString &hideTip = {});
    // Shows the text (and the hide icon) or hides it (and the view icon).
    void setTextVisible(bool visible);

    void setHelperText(const QString &text);
    // The message under the field; nothing clears it.
    void setError(const std::optional<QString> &message);
    QString errorText() const;

signals:
    void visibilityToggleClicked();

private:
    void restyle();

    char32_t m_icon;
    QLabel *m_label;
    QLineEdit *m_input;
    QLabel *m_helper;
    QLabel *m_error;
    QToolButton *m_toggle = nullptr;
    QString m_showTip;
    QString m_hideTip;
    bool m_textVisible = true;
    bool m_hiding = false;
};
