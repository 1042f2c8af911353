#include "server/auth/sodium_runtime.h"

#include "core/domain/errors.h"

#include <sodium.h>

namespace auth {

void ensureSodium()
{
    // A function-local static is initialised exactly once, even under
    // concurrent first calls from the server's worker threads.
    static const int status = sodium_init();
    if (status < 0)
        throw StateError(QStringLiteral("A biblioteca criptográfica não pôde ser iniciada."));
}

} // namespace auth
