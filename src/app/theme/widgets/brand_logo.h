#pragma once

#include "app/theme/logo_picture.h"

#include <QWidget>

// The institution's logo in a size × size square: its favicon at small sizes,
// its alternate logo in the dark theme, else its logo; the application's own
// logo when the institution has none; the monogram as the last resort. It
// follows the brand visuals and the active theme.
class BrandLogo : public QWidget
{
    Q_OBJECT

public:
    explicit BrandLogo(double size, QWidget *parent = nullptr);

    double logoSize() const { return m_size; }
    // What is shown now.
    const LogoPicture &picture() const { return m_picture; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void resolve();

    double m_size;
    LogoPicture m_picture;
};
