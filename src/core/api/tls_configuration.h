#pragma once

#include <QByteArray>
#include <QSslConfiguration>
#include <memory>
#include <optional>

// The TLS configuration of a network client, settled at its first request:
// the certificate authorities it trusts are the system's roots and, for a
// local server with an authority of its own, extra certificates.
// Qt looks the system's roots up one by one during a handshake only as long as
// no authority was added; trusting one more means listing all of them, and
// reading the system store costs more than the rest of start-up. So the list
// is built when a request first asks for it, once, and shared by every copy.
// Peer verification is on in every configuration handed out.
class TlsSettings
{
public:
    // The system's roots. Touches no TLS code until configuration(): the TLS
    // library's first use costs milliseconds that start-up need not spend.
    TlsSettings();
    // A fixed configuration.
    TlsSettings(QSslConfiguration configuration);

    // The system's roots and the extra authorities of `extraCaPem` (blank:
    // the system's roots alone). The PEM blocks are checked for shape now, so
    // that an unreadable one fails here with ArgumentError; the certificates
    // and the system store are loaded by the first configuration().
    static TlsSettings trusting(const QByteArray &extraCaPem);

    QSslConfiguration configuration() const;
    // Whether configuration() has been asked for (tests of the laziness).
    bool settled() const;

private:
    struct State
    {
        QByteArray extraPem;
        std::optional<QSslConfiguration> settled;
    };

    std::shared_ptr<State> m_state;
};
