/*
 * Turns stored writes into JSON records and back, and gives the body text by which repeated writes
 * are recognised. fromJson() throws at the first unusable field, so a caller gets a whole write or
 * none.
 */
#include "core/api/pending_write.h"

#include "core/domain/errors.h"
#include "core/domain/json_reading.h"

namespace {

QString requiredText(const Json &record, const char *key)
{
    const Json &value = fieldOf(record, key);
    if (!value.is_string())
        throw FormatError(QStringLiteral("Pendência local ilegível: falta \"%1\".").arg(QLatin1String(key)));
    return QString::fromStdString(value.get<std::string>());
}

} // namespace

QString pendingWriteTimestamp(const QDateTime &moment)
{
    // Converted to UTC first, so that the text ends in "Z" whatever zone `moment` was in.
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

Json PendingWrite::toJson() const
{
    Json record = Json::object();
    record["key"] = key.toStdString();
    record["userId"] = userId.toStdString();
    record["method"] = method.toStdString();
    record["path"] = path.toStdString();
    record["body"] = body;
    record["createdAt"] = createdAt.toStdString();
    return record;
}

PendingWrite PendingWrite::fromJson(const Json &record, const QDateTime &now)
{
    if (!record.is_object())
        throw FormatError(QStringLiteral("Pendência local ilegível."));
    PendingWrite write;
    write.key = requiredText(record, "key");
    write.userId = requiredText(record, "userId");
    write.method = requiredText(record, "method");
    write.path = requiredText(record, "path");
    // The body must be an object here because ReliableRepository::write() accepts nothing else, so
    // another type means a damaged record.
    const Json &body = fieldOf(record, "body");
    if (!body.is_object())
        throw FormatError(QStringLiteral("Pendência local ilegível: falta \"body\"."));
    write.body = body;
    const Json &createdAt = fieldOf(record, "createdAt");
    if (createdAt.is_null())
        write.createdAt = pendingWriteTimestamp(now);
    else if (createdAt.is_string())
        write.createdAt = QString::fromStdString(createdAt.get<std::string>());
    else
        write.createdAt = readValueText(createdAt);
    return write;
}

QString PendingWrite::bodyText() const
{
    // Covers the body alone; callers compare method and path beside it. Invalid UTF-8 is replaced,
    // where dump() would otherwise throw.
    return QString::fromStdString(body.dump(-1, ' ', false, Json::error_handler_t::replace));
}
