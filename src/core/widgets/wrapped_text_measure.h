#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <optional>

// The size QFontMetrics::boundingRect gives a plain text laid out in a box of
// a given width, remembered per width. Every answer is a full layout of the
// text, shaping included, and a label asks for several widths each time its
// size hints are recomputed. A text that fits a width on its own lines, with
// room to spare, lays out the same in any wider box: those widths share the
// answer of the widest box, laid out once.
class WrappedTextMeasure
{
public:
    // The size of fontMetrics.boundingRect(0, 0, width, 2000, flags, text).
    QSize size(const QFont &font, const QString &text, int flags, int width);

    // How many layouts the answers so far took (for tests).
    int layouts() const { return m_layouts; }

private:
    struct Inputs
    {
        QFont font;
        QString text;
        int flags = 0;
        bool operator==(const Inputs &) const = default;
    };

    QSize laidOut(int width);
    // The width from which every box gives the widest box's answer, if known.
    std::optional<int> unboundedFrom();

    std::optional<Inputs> m_inputs;
    std::optional<QSize> m_unbounded;
    std::optional<int> m_unboundedFrom;
    QHash<int, QSize> m_sizes;
    int m_layouts = 0;
};
