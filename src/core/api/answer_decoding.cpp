/*
 * Turns an answer's bytes into text and text into JSON, reporting bad input as an empty optional
 * instead of throwing. The Content-Type is reduced to one of three charsets, which decides how
 * strictly the bytes are checked.
 */
#include "core/api/answer_decoding.h"

#include <QList>
#include <QStringDecoder>

namespace {

enum class Charset { Utf8, Ascii, Latin1 };

QByteArray charsetParameter(const QByteArray &contentType)
{
    // Part 0 is the media type, so the search starts at 1. The first charset parameter wins:
    // `application/json; Charset="UTF-8"` gives `utf-8`.
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype index = 1; index < parts.size(); ++index) {
        const QByteArray parameter = parts.at(index).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.trimmed().toLower();
    }
    return {};
}

Charset charsetOf(const QByteArray &contentType)
{
    const QByteArray name = charsetParameter(contentType);
    if (name.isEmpty() || name == "utf-8" || name == "utf8")
        return Charset::Utf8;
    if (name == "us-ascii" || name == "ascii")
        return Charset::Ascii;
    return Charset::Latin1;
}

} // namespace

std::optional<QString> decodeAnswerText(const QByteArray &body, const QByteArray &contentType)
{
    switch (charsetOf(contentType)) {
    case Charset::Utf8: {
        // Stateless makes a sequence cut off at the end of the body an error, rather than bytes
        // kept for a later call.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The conversion runs on assignment to a `QString`, so `hasError()` must be asked after
        // it.
        QString text = decoder.decode(body);
        if (decoder.hasError())
            return std::nullopt;
        return text;
    }
    case Charset::Ascii:
        for (const char byte : body) {
            // `char` may be signed, so without the cast a byte such as 0xC3 could be negative and
            // pass.
            if (static_cast<unsigned char>(byte) > 0x7F)
                return std::nullopt;
        }
        return QString::fromLatin1(body);
    case Charset::Latin1:
        return QString::fromLatin1(body);
    }
    return std::nullopt;
}

std::optional<Json> parseJsonText(const QString &text)
{
    // With exceptions off, a parse error yields a discarded value; the JSON text `null` is not
    // discarded and comes back as a value.
    Json value = Json::parse(text.toStdString(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}
