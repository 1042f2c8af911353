#pragma once

#include "app/theme/glyph_pictures.h"

#include <QColor>
#include <QPushButton>
#include <optional>

class QLabel;
class QStackedWidget;

// The main button of the sign-in and password forms, 48 high: an icon and a
// label, or, while busy, a spinner and the busy label; busy also disables it.
// A button narrower than its label shortens the label with an ellipsis rather
// than holding the form wide.
class AuthPrimaryButton : public QPushButton
{
    Q_OBJECT

public:
    // `icon` is a code point of the design-system icon font. Without a
    // spinner colour, the spinner is white.
    AuthPrimaryButton(char32_t icon, const QString &label, const QString &busyLabel,
                      std::optional<QColor> spinnerColor = std::nullopt, QWidget *parent = nullptr);

    // The icon a button with `icon` shows in the current theme, to draw ahead.
    static glyph_pictures::Request iconPicture(char32_t icon, double devicePixelRatio);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // The label shown now.
    QString currentLabel() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void restyle();
    void showLabel();

    char32_t m_icon;
    QString m_label;
    QString m_busyLabel;
    std::optional<QColor> m_spinnerColor;
    bool m_busy = false;
    QStackedWidget *m_lead;
    QLabel *m_iconLabel;
    QLabel *m_text;
};
