#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QStringList>
#include <optional>

// Reads a write body's keys over values a record already has: a key present
// replaces the value (after its check), a key sent as null puts back the
// default, an absent key keeps the value. Refusals go to the BodyReader, so
// the user reads them all at once.
namespace server {

class BodyReader;

// A JSON integer, or nothing: reals (12.5, and 12.0 too), texts and
// integers beyond 64 bits are not whole numbers here.
std::optional<qint64> integerOf(const Json &value);

class OverlayReader
{
public:
    explicit OverlayReader(BodyReader &reader) : m_reader(reader) {}

    BodyReader &body() { return m_reader; }
    bool has(const char *key) const;
    bool isNull(const char *key) const;
    const Json &at(const char *key) const;

    // A text that may not be blank; absent is refused only while `target`
    // is still empty (a new record).
    void requiredText(const char *key, QString &target, int maxLength, const QString &missing,
                      const QString &tooLong);
    void optionalText(const char *key, QString &target, int maxLength, const QString &refusal);
    void choice(const char *key, QString &target, const QString &defaultValue, const QStringList &allowed,
                const QString &refusal);
    // A whole number within min..max; null puts back 0. Not a whole
    // number: "Indique um número inteiro em «label»."
    void whole(const char *key, qint64 &target, const QString &label, qint64 min, qint64 max,
               const QString &belowMessage, const QString &aboveMessage);
    void flag(const char *key, bool &target, const QString &refusal);
    // A list or an object of at most `maxItems` entries, kept as sent.
    void container(const char *key, Json &target, Json::value_t type, std::size_t maxItems, const QString &refusal);

    static QString wholeNumberMessage(const QString &label);

private:
    BodyReader &m_reader;
};

} // namespace server
