#pragma once

#include "core/domain/json.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Reading an HTTP answer's body as text and as JSON.

// The body as text, by the charset its Content-Type names: UTF-8 when it names
// UTF-8 or names none (JSON is UTF-8 unless said otherwise), ASCII when it
// names ASCII, Latin-1 for any other name. Nothing when the bytes are not valid
// in that charset.
std::optional<QString> decodeAnswerText(const QByteArray &body, const QByteArray &contentType);

// The JSON value of a text, or nothing when it is not one whole JSON value.
std::optional<Json> parseJsonText(const QString &text);
