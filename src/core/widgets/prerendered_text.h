#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>
#include <future>
#include <optional>

// A plain text in one font and colour, measured and drawn as a QLabel of that
// font would (left aligned, centred vertically, tabs expanded; word-wrapped or
// on its own lines): the same size hints and the same pixels. Its measures and
// its picture for a given box can be made on any thread, so a page that knows
// the width a text will get starts them on a worker while it builds the rest,
// and the thread that lays out and paints takes them, waiting only if they are
// not ready yet. Fonts, layouts and painting on an image are thread-safe in Qt
// as long as no widget or pixmap is touched.
namespace prerendered_text {

struct Style
{
    QFont font;
    QColor color;
    bool wrap = true;

    // The label flags the text is measured and drawn with.
    int flags() const;
};

// What a label of the text answers, for one width of box.
struct Measures
{
    QSize sizeHint;
    QSize minimumSizeHint;
    int width = 0;
    // For `width`; the widget's height when it wraps.
    int heightForWidth = 0;
    // For the preferred and the least width, which a layout asks for its own
    // preferred and least sizes.
    int preferredHeightForWidth = 0;
    int minimumHeightForWidth = 0;
};

// `width` 0 stands for the preferred width.
Measures measure(const Style &style, const QString &text, int width);

// The height of the text in a box `width` wide.
int heightFor(const Style &style, const QString &text, int width);

// The text drawn as the label draws it in a box of `box` (logical pixels), on
// a transparent image of `devicePixelRatio`.
QImage draw(const Style &style, const QString &text, QSize box, double devicePixelRatio);

} // namespace prerendered_text

class PrerenderedText : public QWidget
{
    Q_OBJECT

public:
    // `font` is resolved against the application's font, as a label's would be.
    PrerenderedText(const QString &text, const QFont &font, const QColor &color, bool wrap = true,
                    QWidget *parent = nullptr);
    ~PrerenderedText() override;

    QString text() const { return m_text; }
    // The font the text is drawn in (the given font over the application's).
    QFont textFont() const { return m_style.font; }
    QColor color() const { return m_style.color; }
    // The font as given, before the application's fills it in.
    QFont givenFont() const { return m_givenFont; }
    // Measures and draws the text again in `font` (over the application's).
    void setTextFont(const QFont &font);

    // Starts measuring the text for a box `width` wide (0: as wide as it
    // prefers, for a text beside others in a row) and drawing it at that
    // width, `minimumHeight` high at least (a row it is centred in), on a
    // worker thread. A guess that turns out wrong costs only the worker.
    void prepare(int width, double devicePixelRatio, int minimumHeight = 0);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // How many measures and pictures were made on this thread rather than
    // taken from a worker (for tests).
    int madeHere() const { return m_madeHere; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Prepared
    {
        prerendered_text::Measures measures;
        QSize box;
        QImage image;
    };
    struct Picture
    {
        QSize box;
        double ratio = 0;
        QImage image;
    };

    // Takes the worker's answer, if one was started.
    void collect() const;
    const prerendered_text::Measures &measuresFor(int width) const;
    const QImage &pictureFor(QSize box, double ratio);
    void restyle();

    QString m_text;
    QFont m_givenFont;
    prerendered_text::Style m_style;

    mutable std::future<Prepared> m_pending;
    mutable std::optional<prerendered_text::Measures> m_general;
    mutable QHash<int, int> m_heights;
    mutable std::optional<Picture> m_picture;
    mutable int m_madeHere = 0;
};
