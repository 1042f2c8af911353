/*
 * Wires the repository to its transport, key generator, session and clock.
 */
#include "core/api/api_client.h"

#include <QUuid>

// The session is captured by reference, so the user id is looked up at each call, not fixed at
// construction.
ApiClient::ApiClient(AccessTokenSource &session, QString baseUrl, QString scope, DeviceOperationalStore &store,
                     const Clock &clock, HttpTransportOptions options)
    : OwnedTransport{std::make_unique<HttpTransport>(std::move(baseUrl), session, std::move(options))}
    , ReliableRepository([] { return QUuid::createUuid().toString(QUuid::WithoutBraces); }, std::move(scope),
                         *OwnedTransport::transport, store, [&session] { return session.currentUserId(); }, clock)
{
}
