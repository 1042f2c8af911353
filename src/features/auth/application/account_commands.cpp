/*
 * Passes a profile edit on as a single repository write and returns that write's task directly.
 */
#include "features/auth/application/account_commands.h"

#include "core/api/repository.h"

QCoro::Task<Json> AccountCommands::updateProfile(Json changes)
{
    return m_repository.write(QStringLiteral("PATCH"), QStringLiteral("/me"), std::move(changes));
}
