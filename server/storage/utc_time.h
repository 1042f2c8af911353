#pragma once

#include <QDateTime>
#include <QString>

// Instants as the database and the answers keep them: ISO 8601 UTC with
// milliseconds and "Z" ("2026-03-05T09:15:00.000Z"), which sort as text.
namespace server {

QString utcText(const QDateTime &instant);
QString utcNowText();
// The instant of such a text; invalid for anything else.
QDateTime parseUtcText(const QString &text);

} // namespace server
