#include "core/widgets/widget_fonts.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

constexpr char pixelsProperty[] = "designFontPixels";
constexpr char weightProperty[] = "designFontWeight";
constexpr char spacingProperty[] = "designFontSpacing";

void applyDesignFont(QWidget *widget)
{
    const QVariant pixels = widget->property(pixelsProperty);
    if (!pixels.isValid())
        return;
    setFontKept(widget, sizedFont(QApplication::font(), pixels.toReal(),
                                  QFont::Weight(widget->property(weightProperty).toInt()),
                                  widget->property(spacingProperty).toReal()));
}

// Tells of a new application font. The application hears of it at once
// (widgets only later, and only through their windows, whose style sheets may
// keep it from their children), so one filter on the application derives
// every design font again and calls the listeners.
class ApplicationFontWatch : public QObject
{
public:
    ApplicationFontWatch() { qApp->installEventFilter(this); }

    void listen(QObject *context, std::function<void()> callback)
    {
        m_listeners.append({context, std::move(callback)});
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationFontChange) {
            for (QWidget *widget : QApplication::allWidgets())
                applyDesignFont(widget);
            m_listeners.removeIf([](const Listener &listener) { return listener.context.isNull(); });
            const QList<Listener> listeners = m_listeners;
            for (const Listener &listener : listeners) {
                if (listener.context)
                    listener.callback();
            }
        }
        return false;
    }

private:
    struct Listener
    {
        QPointer<QObject> context;
        std::function<void()> callback;
    };
    QList<Listener> m_listeners;
};

ApplicationFontWatch &fontWatch()
{
    static auto *watch = new ApplicationFontWatch();   // lives as long as the process
    return *watch;
}

} // namespace

qreal fontPixels(const QFont &font)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    if (font.pointSizeF() > 0)
        return font.pointSizeF() * 96.0 / 72.0;
    return designBasePixels;
}

qreal scaledPixels(const QFont &base, qreal designPixels)
{
    return designPixels * fontPixels(base) / designBasePixels;
}

QFont sizedFont(const QFont &base, qreal pixels, QFont::Weight weight, qreal letterSpacing)
{
    QFont font = base;
    font.setPointSizeF(scaledPixels(base, pixels) * 72.0 / 96.0);
    font.setWeight(weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

void setDesignFont(QWidget *widget, qreal pixels, QFont::Weight weight, qreal letterSpacing)
{
    widget->setProperty(pixelsProperty, pixels);
    widget->setProperty(weightProperty, int(weight));
    widget->setProperty(spacingProperty, letterSpacing);
    fontWatch();
    applyDesignFont(widget);
}

void setDialogTitleFont(QWidget *title)
{
    setDesignFont(title, 18, QFont::DemiBold, -0.35);
}

void setAppBarTitleFont(QWidget *title)
{
    title->setProperty("appBarTitle", true);
    setDesignFont(title, 17, QFont::DemiBold, -0.3);
}

void setFontKept(QWidget *widget, const QFont &font)
{
    if (font == widget->font())
        return;
    widget->setFont(font);
    // A style sheet remembers the font a widget had when it was first styled
    // and puts it back each time the sheet is applied again (as the theme
    // does after a new application font): remember this one instead.
    constexpr char savedFont[] = "_q_styleSheetWidgetFont";
    if (widget->property(savedFont).isValid())
        widget->setProperty(savedFont, font);
}

void onApplicationFontChange(QObject *context, std::function<void()> callback)
{
    fontWatch().listen(context, std::move(callback));
}
