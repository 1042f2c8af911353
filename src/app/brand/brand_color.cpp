#include "app/brand/brand_color.h"

#include <QRegularExpression>
#include <optional>

namespace {

// Reads a whole number as the settings layer writes it: optional sign, then
// decimal digits or "0x" and hexadecimal digits. Values outside 64 bits are no
// whole number. The result is the low 32 bits in two's complement.
std::optional<quint32> argbFromWholeNumber(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression hexadecimal(QStringLiteral("^([+-]?)0[xX]([0-9a-fA-F]+)$"));
    bool ok = false;
    if (decimal.match(text).hasMatch()) {
        const qint64 value = text.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return quint32(quint64(value) & 0xFFFFFFFFu);
    }
    const auto match = hexadecimal.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const quint64 magnitude = match.captured(2).toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    const quint64 value = match.captured(1) == QLatin1String("-") ? quint64(0) - magnitude : magnitude;
    return quint32(value & 0xFFFFFFFFu);
}

// Hexadecimal digits of any length; only the lowest 24 bits matter, so the
// digits above them are dropped before reading instead of overflowing.
std::optional<quint32> rgbFromHexDigits(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^([+-]?)([0-9a-fA-F]+)$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QString digits = match.captured(2).right(6);
    bool ok = false;
    const quint32 low = digits.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    const quint32 value = match.captured(1) == QLatin1String("-") ? 0u - low : low;
    return value & 0xFFFFFFu;
}

} // namespace

QColor parseBrandColor(const QString &text, const QColor &fallback)
{
    if (const auto argb = argbFromWholeNumber(text.trimmed()))
        return QColor::fromRgba(*argb);
    QString withoutHash = text;
    const qsizetype hash = withoutHash.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        withoutHash.remove(hash, 1);
    if (const auto rgb = rgbFromHexDigits(withoutHash.trimmed()))
        return QColor::fromRgba(0xFF000000u | *rgb);
    return fallback;
}

QString resolveFontFamily(const QString &name)
{
    return name == QLatin1String("System") ? QStringLiteral("Inter") : name;
}
