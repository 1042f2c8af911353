#pragma once

#include "core/domain/errors.h"

// The staff sentences of the local store's failures, in one place so that
// every KeyValueStore reports them alike.
inline StateError localSaveFailure()
{
    return StateError(QStringLiteral("Não foi possível guardar os dados locais."));
}

inline StateError localRemoveFailure()
{
    return StateError(QStringLiteral("Não foi possível limpar os dados locais."));
}

inline StateError localReadFailure()
{
    return StateError(QStringLiteral("Não foi possível ler os dados locais."));
}

inline StateError localOpenFailure()
{
    return StateError(QStringLiteral("Não foi possível abrir os dados locais."));
}
