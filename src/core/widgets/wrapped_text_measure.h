#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

// The size QFontMetrics::boundingRect gives a plain text laid out in a box of
// a given width, remembered per width. Every answer is a full layout of the
// text, shaping included, and a label asks for several widths each time its
// size hints are recomputed. A text that fits a width on its own lines, with
// room to spare, lays out the same in any wider box: those widths share the
// answer of the widest box, laid out once. For a plain left-to-right text on
// one line, that layout's word places also break it into lines for narrower
// boxes, except where a word ends too close to a box's edge to tell without a
// real layout. Unwrapped text is as wide in any box.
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
    QSize laidOutUnbounded();
    QSize boxSize(qreal width, qreal height, int boxWidth) const;
    // The width from which every box gives the widest box's answer, if known.
    std::optional<int> unboundedFrom();

    std::optional<Inputs> m_inputs;
    std::optional<QSize> m_unbounded;
    std::optional<int> m_unboundedFrom;
    // The answer for boxes too narrow for any word, when known.
    std::optional<QSize> m_narrowest;

    // Where each word of a plain one-line text starts and where its ink ends
    // (its trailing spaces left out), from the widest box's layout: lines
    // break between words, never inside one.
    struct Word
    {
        qreal start = 0;
        qreal ink = 0;
    };
    struct Words
    {
        std::vector<Word> list;
        qreal lineHeight = 0;
        qreal leading = 0;
        // More than any glyph of the font reaches past its advance.
        qreal emBound = 0;
    };
    std::optional<QSize> brokenAt(int width) const;
    std::optional<Words> m_words;
    QHash<int, QSize> m_sizes;
    int m_layouts = 0;
};
