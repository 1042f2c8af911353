#include "core/application/failure_message.h"

#include "core/domain/errors.h"

namespace {

QString withoutFirstPrefix(QString text)
{
    text = text.trimmed();
    for (const QLatin1String prefix : {QLatin1String("ApiFailure: "), QLatin1String("Exception: ")}) {
        if (text.startsWith(prefix))
            return text.mid(prefix.size()).trimmed();
    }
    return text;
}

} // namespace

QString feedbackMessage(const std::exception &error)
{
    // These carry the staff's sentence as their message; their text forms
    // ("Bad state: …") name the kind of error for logs and tests only.
    if (dynamic_cast<const StateError *>(&error) || dynamic_cast<const FormatError *>(&error)
        || dynamic_cast<const ArgumentError *>(&error))
        return static_cast<const OrbalendError &>(error).message().trimmed();
    return withoutFirstPrefix(errorText(error));
}

QString feedbackMessage(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        return feedbackMessage(failure);
    } catch (...) {
        return QStringLiteral("Não foi possível concluir a operação. Reveja as informações e tente novamente.");
    }
}
