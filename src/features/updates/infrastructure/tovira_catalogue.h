#pragma once

#include "core/domain/json.h"

#include <QCoroTask>
#include <QSslConfiguration>
#include <QUrl>
#include <chrono>
#include <optional>
#include <vector>

// Where the maker's catalogue is and how it is reached.
struct CatalogueSource
{
    QUrl host;   // https://<host>[:port]; the path "/api/v1/downloads" is added
    // The system's default when unset, taken when the catalogue is read: the
    // TLS library's first use costs milliseconds a start cannot spare.
    std::optional<QSslConfiguration> tls;
    std::chrono::milliseconds timeout{10000};
};

// The catalogue's entries: an https GET of "/api/v1/downloads" without extra
// headers. A status other than 200 (a redirect included: none is followed)
// gives no entries, and so does an answer that is JSON but no list; elements
// that are not objects are skipped. A host that is not https, a time-out, no
// connection or a body that is not JSON fail.
QCoro::Task<std::vector<Json>> toviraCatalogue(CatalogueSource source);

// The catalogue's address for `host`: its origin and "/api/v1/downloads".
QUrl catalogueAddress(const QUrl &host);
