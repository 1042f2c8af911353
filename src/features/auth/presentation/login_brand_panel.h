#pragma once

#include "app/theme/glyph_pictures.h"
#include "features/auth/presentation/backdrop_source.h"

#include <QFont>
#include <QPixmap>
#include <QWidget>
#include <future>
#include <vector>

class LoginPill;
class PrerenderedText;

// The brand side of the wide sign-in page: the sign-in picture under a dark
// veil with two decorative circles, the logo and name, the headline, three
// pills, a frosted note and the closing quotation.
class LoginBrandPanel : public QWidget, public BackdropSource
{
    Q_OBJECT

public:
    explicit LoginBrandPanel(QWidget *parent = nullptr);

    // Begins painting the background (picture, circles and veil) for a panel
    // of `size` on a worker thread: the first paint at that size takes it,
    // waiting for it if need be. For a page that knows the size the panel
    // will have before it is laid out.
    // The texts too are measured and drawn for that width then.
    void prepareBackground(QSize size);

    // The font of the panel's texts at `size` pixels.
    static QFont textFont(double size, int weight, double letterSpacing = 0);

    // The panel's icons (the pills' and the note's), white whatever the theme:
    // they can be drawn ahead once the icon fonts are in.
    static std::vector<glyph_pictures::Request> iconPictures(double devicePixelRatio);

    // The frosted pills and note blur the background alone.
    void paintBackdrop(QPainter &painter) override;

    bool hasHeightForWidth() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void prepareTexts(int width);
    static QString backgroundKey(QSize size, double devicePixelRatio);
    const QPixmap &background();

    // The background for the size in m_backgroundKey.
    QPixmap m_background;
    QString m_backgroundKey;
    std::future<QImage> m_pending;
    QString m_pendingKey;

    PrerenderedText *m_name = nullptr;
    // The texts as wide as the column.
    std::vector<PrerenderedText *> m_columnTexts;
    std::vector<LoginPill *> m_pills;
    PrerenderedText *m_note = nullptr;
};
