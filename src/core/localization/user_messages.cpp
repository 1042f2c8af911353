/*
 * Picks the sentence shown for a server answer from its HTTP status and the words of its message.
 * The message is first flattened to one text, then a chain of tests runs from the specific to the
 * general and the first match returns. Many conditions overlap, so the order of the tests is part
 * of the behaviour. Most tests lead to a fixed sentence in two languages; a few answers keep the
 * server's text, and validation errors may name the field at fault.
 */
#include "core/localization/user_messages.h"

#include "app/brand/brand_notifiers.h"
#include "core/localization/text_form.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>

namespace {

// Filled by position, Portuguese first. Both members have the same type, so swapped texts would
// compile and show the wrong language.
struct Sentence
{
    const char16_t *portuguese;
    const char16_t *english;
};

QString inLanguage(const Sentence &sentence, bool english)
{
    // Reads up to the terminating zero, so both pointers must refer to terminated strings, as the
    // literals below are.
    return QString::fromUtf16(english ? sentence.english : sentence.portuguese);
}

constexpr Sentence kSessionExpired{
    u"A sua sessão expirou. Entre novamente para continuar.",
    u"Your session has expired. Sign in again to continue."};
constexpr Sentence kNoPermission{
    u"Não possui permissão para realizar esta operação.",
    u"You do not have permission to perform this action."};
constexpr Sentence kRouteMissing{
    u"Esta função ainda não está disponível no servidor. Actualize o servidor para a versão mais recente.",
    u"This feature is not available on the server yet. Update the server to the latest version."};
constexpr Sentence kNotFound{
    u"O registo solicitado não foi encontrado ou já não está disponível.",
    u"The requested record was not found or is no longer available."};
constexpr Sentence kConflict{
    u"Este registo foi alterado por outra operação. Actualize os dados e tente novamente.",
    u"This record was changed by another operation. Refresh the data and try again."};
constexpr Sentence kTooManyRequests{
    u"Foram efectuados muitos pedidos. Aguarde um momento e tente novamente.",
    u"Too many requests were made. Wait a moment and try again."};
constexpr Sentence kInvalidClient{
    u"Seleccione um cliente válido antes de continuar.",
    u"Select a valid client before continuing."};
constexpr Sentence kInvalidProduct{
    u"Seleccione um produto de crédito válido antes de continuar.",
    u"Select a valid credit product before continuing."};
// For a UUID complaint from which no field name could be read; with a name, invalidFieldSentence
// is used instead.
constexpr Sentence kInvalidSelection{
    u"Um dos registos seleccionados é inválido. Seleccione-o novamente e tente outra vez.",
    u"One of the selected records is invalid. Select it again and retry."};
constexpr Sentence kReviewFields{
    u"Revise os campos do formulário e introduza informações válidas.",
    u"Review the form fields and enter valid information."};
constexpr Sentence kDuplicate{
    u"Já existe um registo com as mesmas informações.",
    u"A record with the same information already exists."};
constexpr Sentence kInUse{
    u"Esta operação não pode ser concluída porque o registo está a ser utilizado noutro local.",
    u"This operation cannot be completed because the record is being used elsewhere."};
constexpr Sentence kServiceUnavailable{
    u"O serviço está temporariamente indisponível. Tente novamente dentro de alguns instantes.",
    u"The service is temporarily unavailable. Try again in a few moments."};
constexpr Sentence kNotCompleted{
    u"Não foi possível concluir a operação. Reveja as informações e tente novamente.",
    u"The operation could not be completed. Review the information and try again."};

// The comparison respects case and the callers pass lowered text, so the phrases must be written
// in lower case: "isUuid" would never match, "isuuid" does.
bool containsAny(const QString &lower, std::initializer_list<const char16_t *> phrases)
{
    for (const char16_t *phrase : phrases) {
        if (lower.contains(QString::fromUtf16(phrase)))
            return true;
    }
    return false;
}

QString invalidFieldSentence(const QString &field, bool english)
{
    const QString quoted = QLatin1Char('"') + field + QLatin1Char('"');
    return english
        ? QStringLiteral("The field ") + quoted + QStringLiteral(" has an invalid identifier. Select the record again and retry.")
        : QStringLiteral("O campo ") + quoted
            + QStringLiteral(" possui um identificador inválido. Seleccione o registo novamente e tente outra vez.");
}

} // namespace

namespace user_messages_detail {

std::optional<QString> invalidUuidField(const QString &text)
{
    // Compiled once and tried in order over the whole text, so a line with "property accountId
    // must be a UUID" wins over an earlier line without the word "property". The last pattern
    // captures the first identifier on a line that later mentions isUuid; [^\n] keeps it from
    // pairing a name with another message's error.
    static const std::array<QRegularExpression, 3> patterns{
        QRegularExpression(QStringLiteral("property\\s+([A-Za-z][A-Za-z0-9_]*)\\s+must be a UUID"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("([A-Za-z][A-Za-z0-9_]*)\\s+must be a UUID"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("([A-Za-z][A-Za-z0-9_]*)[^\\n]*isUuid"),
                           QRegularExpression::CaseInsensitiveOption),
    };
    for (const QRegularExpression &pattern : patterns) {
        const auto match = pattern.match(text);
        if (match.hasMatch())
            return match.captured(1);
    }
    return std::nullopt;
}

QString flatten(const Json &value)
{
    if (value.is_array()) {
        QStringList parts;
        for (const Json &element : value) {
            // Recursion handles lists within lists; an empty inner list gives empty text and is
            // dropped as well.
            QString part = flatten(element);
            if (!part.isEmpty())
                parts.append(std::move(part));
        }
        return parts.join(QLatin1Char('\n'));
    }
    if (value.is_null())
        return {};
    QString text = textForm(value);
    const QLatin1String exceptionPrefix("Exception: ");
    // The prefix is removed wherever it first occurs, not just at the start. In a list this
    // happens once for each element.
    const qsizetype prefix = text.indexOf(exceptionPrefix);
    if (prefix >= 0)
        text.remove(prefix, exceptionPrefix.size());
    return text;
}

} // namespace user_messages_detail

QString userMessage(const Json &message, int status)
{
    const bool english = brandNotifiers().localeCode.value().startsWith(QLatin1String("en"));
    const QString text = user_messages_detail::flatten(message).trimmed();
    // Only for matching. `text` keeps its capitals for the answers that show the server's words
    // and for the field name.
    const QString lower = text.toLower();
    static const QRegularExpression missingRoute(QStringLiteral("cannot (get|post|put|patch|delete) /"));

    // The wording alone is enough, whatever the status, so a message containing "unauthorized"
    // counts as an expired session even with a 403.
    if (status == 401 || containsAny(lower, {u"token bearer", u"unauthorized"}))
        return inLanguage(kSessionExpired, english);
    // Refusals by the dual-control rules explain themselves better than any
    // generic sentence, so a 403 that names one keeps the server's words.
    if (status == 403
        && containsAny(lower, {u"maker-checker", u"criador do pedido", u"responsável pelo pedido",
                               u"aprovador já votou", u"exige aprovação de gestão", u"duplo controlo"}))
        return text;
    if (status == 403 || lower.contains(QLatin1String("forbidden")))
        return inLanguage(kNoPermission, english);
    // Must precede the 404 test: "Cannot GET /x" usually arrives with a 404 and would otherwise be
    // reported as a missing record.
    if (missingRoute.match(lower).hasMatch())
        return inLanguage(kRouteMissing, english);
    if (status == 404 || containsAny(lower, {u"not found", u"não encontrado"}))
        return inLanguage(kNotFound, english);
    if (status == 409 || containsAny(lower, {u"conflict", u"noutra máquina"}))
        return inLanguage(kConflict, english);
    if (status == 429 || containsAny(lower, {u"rate limit", u"demasiados pedidos"}))
        return inLanguage(kTooManyRequests, english);
    // This and the product test precede the general field search, which would answer with the raw
    // name "clientId" instead of asking for a client.
    if (lower.contains(QLatin1String("clientid")) && lower.contains(QLatin1String("uuid")))
        return inLanguage(kInvalidClient, english);
    if (lower.contains(QLatin1String("productid")) && lower.contains(QLatin1String("uuid")))
        return inLanguage(kInvalidProduct, english);
    // Searches the original text so that the user sees "accountId", not "accountid".
    if (const auto field = user_messages_detail::invalidUuidField(text))
        return invalidFieldSentence(*field, english);
    // Must precede the next test, since "must be a uuid" also contains "must be".
    if (containsAny(lower, {u"must be a uuid", u"isuuid"}))
        return inLanguage(kInvalidSelection, english);
    if (containsAny(lower, {u"must be", u"should not be empty"}))
        return inLanguage(kReviewFields, english);
    // Must precede the "violates" test: a message like "duplicate key value violates unique
    // constraint" fits both, and would otherwise be reported as a record in use.
    if (containsAny(lower, {u"duplicate", u"unique constraint"}))
        return inLanguage(kDuplicate, english);
    if (containsAny(lower, {u"foreign key", u"violates"}))
        return inLanguage(kInUse, english);
    // Comes after the text tests, so a 500 whose message mentions a duplicate still gets the more
    // useful duplicate sentence.
    if (status >= 500)
        return inLanguage(kServiceUnavailable, english);
    // Nothing recognised the message, so it is shown as received, in the server's language
    // whatever `english` says.
    if (!text.isEmpty())
        return text;
    return inLanguage(kNotCompleted, english);
}
