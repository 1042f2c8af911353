#pragma once

#include "core/api/http_transport.h"
#include "core/api/reliable_repository.h"

#include <memory>

// The repository of the running application: a ReliableRepository over its
// own HTTPS transport, with version-4 UUIDs as idempotency keys. Created once
// per start-up; closing it closes the network client.
namespace api_client_detail {
// Holds the transport so that it is built before the repository that uses it.
struct OwnedTransport
{
    std::unique_ptr<HttpTransport> transport;
};
} // namespace api_client_detail

class ApiClient final : private api_client_detail::OwnedTransport, public ReliableRepository
{
public:
    // `session`, `store` and `clock` are not owned and must outlive the client.
    // `scope` is the hexadecimal scope of the configured backend addresses.
    ApiClient(AccessTokenSource &session, QString baseUrl, QString scope, DeviceOperationalStore &store,
              const Clock &clock, HttpTransportOptions options = {});

    HttpTransport &transport() { return *OwnedTransport::transport; }
};
