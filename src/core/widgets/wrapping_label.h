#pragma once

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QMargins>
#include <optional>

// A word-wrapped plain-text label that remembers its height for each width.
// Layouts ask the same question many times while they settle, and QLabel
// lays the whole text out again for every answer. The answers are dropped as
// soon as anything they depend on (text, font, margins, alignment, format)
// differs. Deliberately no Q_OBJECT: style sheets see a QLabel.
class WrappingLabel : public QLabel
{
public:
    explicit WrappingLabel(const QString &text, QWidget *parent = nullptr);

    int heightForWidth(int width) const override;

private:
    struct Inputs
    {
        QString text;
        QFont font;
        QMargins contents;
        int margin = 0;
        int indent = 0;
        int frameWidth = 0;
        Qt::Alignment alignment;
        Qt::TextFormat format = Qt::PlainText;
        bool wordWrap = false;
        bool operator==(const Inputs &) const = default;
    };

    Inputs inputs() const;

    mutable std::optional<Inputs> m_measured;
    mutable QHash<int, int> m_heights;
};
