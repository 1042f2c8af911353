#include "features/credit/application/answer_shapes.h"

#include "core/domain/errors.h"

namespace {

const QString kUnexpectedAnswer = QStringLiteral("O servidor devolveu uma resposta inesperada. Tente novamente.");

} // namespace

std::vector<Json> requireObjectList(const Json &answer)
{
    if (!answer.is_array())
        throw FormatError(kUnexpectedAnswer);
    return objectsIfList(answer);
}

std::vector<Json> objectsIfList(const Json &answer)
{
    std::vector<Json> items;
    if (!answer.is_array())
        return items;
    items.reserve(answer.size());
    for (const Json &item : answer) {
        if (!item.is_object())
            throw FormatError(kUnexpectedAnswer);
        items.push_back(item);
    }
    return items;
}

Json requireList(Json answer)
{
    if (!answer.is_array())
        throw FormatError(kUnexpectedAnswer);
    return answer;
}

Json requireObject(const Json &answer)
{
    if (!answer.is_object())
        throw FormatError(kUnexpectedAnswer);
    return answer;
}
