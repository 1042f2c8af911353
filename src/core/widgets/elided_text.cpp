/*
 * Shortens a label to a width by searching for the longest start that still fits with an ellipsis.
 * The caller supplies the measuring function, so no font is needed here.
 */
#include "core/widgets/elided_text.h"

namespace elided_text {

namespace {

QString cutAt(const QString &text, qsizetype length)
{
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate())
        --length;
    QString start = text.left(length);
    while (!start.isEmpty() && start.back().isSpace())
        start.chop(1);
    return start + ellipsis;
}

} // namespace

QString fit(const QString &text, int width, const std::function<int(const QString &)> &measure)
{
    if (measure(text) <= width)
        return text;
    if (measure(ellipsis) > width)
        return {};
    // The longest start that fits: the widths grow with the length, so halve.
    qsizetype fits = 0;
    qsizetype tooLong = text.size();
    // Length 0 is known to fit and the full length is known not to; each round keeps that true
    // until the two are neighbours.
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        if (measure(cutAt(text, middle)) <= width)
            fits = middle;
        else
            tooLong = middle;
    }
    return cutAt(text, fits);
}

} // namespace elided_text
