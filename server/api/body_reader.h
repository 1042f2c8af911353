#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

// Reads a request body's keys strictly (a text is a JSON text, a whole
// number a JSON integer, a yes/no a JSON boolean) and gathers every refusal,
// so the user reads all of them at once: check() throws one 422 with the
// sentence, or the list of sentences when there are several.
namespace server {

class BodyReader
{
public:
    // A body that is no JSON object is refused with 400.
    explicit BodyReader(const Json &body);

    const Json &body() const { return m_body; }
    bool has(const std::string &key) const;
    // Present and JSON null.
    bool isNull(const std::string &key) const;

    // A text, trimmed; nothing when absent or null. A value of another type
    // adds `wrongType`.
    std::optional<QString> text(const std::string &key, const QString &wrongType);
    // A present, non-empty (after trimming) text of min..max characters, or
    // the refusal `message`.
    QString requiredText(const std::string &key, int minLength, int maxLength, const QString &message);
    std::optional<qint64> whole(const std::string &key, const QString &wrongType);
    std::optional<bool> flag(const std::string &key, const QString &wrongType);
    // A UUID text; "<key> must be a UUID" otherwise (the client's own wording
    // for id fields).
    std::optional<QString> uuid(const std::string &key, bool required);

    void refuse(const QString &message);
    bool hasRefusals() const { return !m_refusals.isEmpty(); }
    qsizetype refusalCount() const { return m_refusals.size(); }
    // Throws Unprocessable when something was refused.
    void check() const;

private:
    const Json &m_body;
    QStringList m_refusals;
};

// Texts of the forms.
// Mozambican phone: blanks and "-" removed, "^(\+?258)?8[2-7][0-9]{7}$",
// stored as "+258" and nine digits; nothing when it is no such number.
std::optional<QString> normaliseMozambicanPhone(const QString &text);
bool isEmailAddress(const QString &text);

} // namespace server
