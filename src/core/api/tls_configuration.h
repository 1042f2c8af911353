#pragma once

#include <QByteArray>
#include <QSslConfiguration>

// The certificate authorities the REST client trusts: the system's roots and,
// for a local server with an authority of its own, the extra certificate(s)
// of `extraCaPem`. Peer verification stays on whatever is passed.
// Fails with ArgumentError when `extraCaPem` is not blank and holds no
// readable certificate.
QSslConfiguration tlsConfigurationTrusting(const QByteArray &extraCaPem);
