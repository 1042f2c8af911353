#pragma once

#include "core/widgets/wrapped_text_measure.h"

#include <QLabel>

// A plain-text label that measures its text once per width. QLabel lays the
// whole text out again for every size hint it computes (three to five widths
// each time a style or font change drops its hints, even when it does not
// wrap), and layouts ask the same questions many times while they settle.
// This label answers what QLabel answers, from a measure that remembers each
// width's layout and is dropped as soon as the text, font or flags differ.
// Deliberately no Q_OBJECT: style sheets see a QLabel.
class MeasuredLabel : public QLabel
{
public:
    explicit MeasuredLabel(const QString &text = QString(), QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

private:
    // Whether QLabel's own answer is the plain text's: no picture, no rich
    // text, no mnemonic, nothing to select.
    bool measuresPlainText() const;
    QSize sizeForWidth(int width) const;

    mutable WrappedTextMeasure m_measure;
};
