#pragma once

#include "app/theme/icon_glyph.h"

#include <QPalette>
#include <QWidget>

class QLabel;

// An icon of the icon font painted in a colour role of the widget's palette,
// so that it follows light, dark and brand colours without being told.
class SettingsGlyph final : public QWidget
{
    Q_OBJECT

public:
    SettingsGlyph(IconGlyph glyph, int size, QPalette::ColorRole role, QWidget *parent = nullptr);

    void setGlyph(IconGlyph glyph);
    void setRole(QPalette::ColorRole role);
    IconGlyph glyph() const { return m_glyph; }

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    IconGlyph m_glyph;
    int m_size;
    QPalette::ColorRole m_role;
};

// A full-width box with an icon and a sentence, tinted with the error colour
// for a failure and with the primary colour for information.
class SettingsNotice final : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsNotice(const QString &text = {}, bool error = false, QWidget *parent = nullptr);

    void setText(const QString &text);
    void setError(bool error);
    QString text() const;
    bool isError() const { return m_error; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsGlyph *m_icon;
    QLabel *m_text;
    bool m_error = false;
};

// A small pill tinted with the primary colour: an optional icon and a text in
// semibold brand colour.
class SettingsBadge final : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsBadge(const QString &text = {}, std::optional<IconGlyph> glyph = std::nullopt,
                           QWidget *parent = nullptr);

    void setText(const QString &text);
    void setGlyph(std::optional<IconGlyph> glyph);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsGlyph *m_icon;
    QLabel *m_text;
};
