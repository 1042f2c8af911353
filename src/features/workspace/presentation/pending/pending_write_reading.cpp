/*
 * Turns a stored pending write into display texts and an urgency flag. Title and urgency come from
 * two separate fragment tables matched against the lower-cased path, so a new kind of write may
 * need an entry in both. Unreadable dates give a fallback text, unreadable amounts no value.
 */
#include "features/workspace/presentation/pending/pending_write_reading.h"

#include "core/domain/json_reading.h"
#include "core/domain/money.h"

#include <QDateTime>
#include <array>
#include <utility>

namespace {

// The first match wins, so order matters: "/users/7/authorization" takes the authorization title,
// not the removal one.
constexpr std::array<std::pair<const char *, const char *>, 6> kEventTitles{{
    {"/payments", "Pagamento enviado"},
    {"/disburse", "Desembolso executado"},
    {"/cash-entries", "Movimento de caixa executado"},
    {"/account-transfers", "Transferência executada"},
    {"/authorization", "Autorização de crédito executada"},
    {"/users/", "Remoção de utilizador executada"},
}};

// Differs from the titles: "/loan-adjustments" is urgent but untitled, "/users/" titled but not
// urgent.
constexpr std::array<const char *, 6> kCriticalPaths{
    "/disburse", "/payments", "/cash-entries", "/account-transfers", "/loan-adjustments", "/authorization"};

} // namespace

QString pendingEvent(const PendingWrite &write)
{
    const QString path = write.path.toLower();
    for (const auto &[fragment, title] : kEventTitles) {
        if (path.contains(QLatin1String(fragment)))
            return QString::fromUtf8(title);
    }
    // Untitled writes keep the path's own case: "post" and "/Loans/5" give "POST /Loans/5".
    return write.method.toUpper() + u' ' + write.path;
}

bool isUrgentPending(const PendingWrite &write)
{
    const QString path = write.path.toLower();
    for (const char *fragment : kCriticalPaths) {
        if (path.contains(QLatin1String(fragment)))
            return true;
    }
    return false;
}

QString pendingDateTime(const PendingWrite &write)
{
    const QString text = write.createdAt.trimmed();
    QDateTime instant = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!instant.isValid())
        instant = QDateTime::fromString(text, Qt::ISODate);
    if (text.isEmpty() || !instant.isValid())
        return QStringLiteral("Data indisponível");
    // Text with an offset shifts to the machine's zone: "2024-03-05T14:30:00Z" at UTC+2 reads
    // "05/03/2024 às 16:30". Text without one already counts as local time.
    const QDateTime local = instant.toLocalTime();
    return local.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às ") + local.toString(QStringLiteral("HH:mm"));
}

std::optional<QString> pendingAmount(const PendingWrite &write)
{
    const Json &value = fieldOf(write.body, "amountCents");
    if (value.is_null())
        return std::nullopt;
    const std::optional<qint64> cents = readWhole(value);
    if (!cents)
        return std::nullopt;   // a stored body we cannot read shows no amount rather than failing the list
    return money(Json(*cents));
}
