/*
 * Guards the shape of JSON answers: each check hands the value on or throws the same FormatError.
 */
#include "features/credit/application/answer_shapes.h"

#include "core/domain/errors.h"

namespace {

[[noreturn]] void unexpectedAnswer()
{
    throw FormatError(QStringLiteral("Resposta inesperada do servidor."));
}

} // namespace

std::vector<Json> requireObjectList(const Json &answer)
{
    if (!answer.is_array())
        unexpectedAnswer();
    // The list check above is needed because objectsIfList() would turn a non-list into an empty
    // result.
    return objectsIfList(answer);
}

std::vector<Json> objectsIfList(const Json &answer)
{
    std::vector<Json> objects;
    if (!answer.is_array())
        return objects;
    objects.reserve(answer.size());
    for (const Json &item : answer) {
        if (!item.is_object())
            unexpectedAnswer();
        objects.push_back(item);
    }
    return objects;
}

Json requireList(Json answer)
{
    if (!answer.is_array())
        unexpectedAnswer();
    return answer;
}

// Returns the caller's own object, not a copy, so the argument must outlive the result.
const Json &requireObject(const Json &answer)
{
    if (!answer.is_object())
        unexpectedAnswer();
    return answer;
}
