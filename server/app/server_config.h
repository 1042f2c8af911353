#pragma once

#include <QString>
#include <QStringList>

// The server folder made by `orbalend-server init` (mode 0700):
//
//   server.json        this configuration (0600: it may hold a database password)
//   signing-secret     the token-signing secret (0600)
//   publishable-key    the publishable key (a JWT with role "anon")
//   tls/ca.pem, tls/ca-key.pem, tls/server.pem, tls/server-key.pem
//   orbalend.db        the SQLite database (unless a PostgreSQL address is set)
//   client.cmake       the client's build values, for `cmake -C`
namespace server {

struct ServerConfig
{
    QString folder;
    QString host = u"127.0.0.1"_qs;
    int port = 8443;
    QString databaseUrl;           // "" = SQLite file in the folder
    QString siteUrl;               // where links lead when no allowed redirect was asked for
    QStringList redirectAllowList;
    QString appLinkAddress;        // where invitation links lead
    int registrationsPerHour = 10;
    // The HTTP side (see server/http/http_server.h): I/O threads, handler
    // threads (about the database's connections), connection caps and the
    // deadline of each phase of a connection.
    int ioThreads = 4;
    int handlerThreads = 8;
    // Threads for writes apart from reads; -1: 32 on SQLite (larger commit
    // groups), none on PostgreSQL (each thread would hold a connection).
    int writeHandlerThreads = -1;
    int maxConnections = 4096;
    int maxConnectionsPerAddress = 64;
    int handshakeTimeoutMs = 10'000;
    int headTimeoutMs = 10'000;
    int bodyTimeoutMs = 30'000;
    int idleTimeoutMs = 30'000;

    QString publicUrl() const;     // "https://host:port"
    QString configFile() const;
    QString secretFile() const;
    QString publishableKeyFile() const;
    QString tlsFolder() const;
    QString caCertificateFile() const;
    QString serverCertificateFile() const;
    QString serverKeyFile() const;
    QString sqliteFile() const;
    QString clientCMakeFile() const;

    // Reads DIR/server.json; throws std::runtime_error with a sentence.
    static ServerConfig load(const QString &folder);
    void save() const;
};

// The application's own address that set-up links lead back to.
inline const QString kDefaultAppLinkAddress = u"orbalend://password-setup"_qs;

// Reads a whole small file; throws std::runtime_error naming it.
QByteArray readSmallFile(const QString &path);
// Writes a file that only its owner may read (0600 from its creation on).
void writePrivateFile(const QString &path, const QByteArray &content);

} // namespace server
