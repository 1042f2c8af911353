/*
 * Keeps the server's settings in a JSON file inside the data folder and derives from that folder
 * the paths of the other files. load reads the file through readSmallFile and forgives single bad
 * entries by falling back or clamping, but refuses a file that isn't a JSON object. save writes
 * the same keys back through writePrivateFile, which other code can also use for files that only
 * their owner may read.
 */
#include "server/app/server_config.h"

#include "core/domain/json.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace server {

namespace {

// A missing key and a value of another type both give the fallback; an empty string that is
// present is kept. The check for the key must come first, because reading an absent key of a const
// object is not allowed.
QString textAt(const Json &object, const char *key, const QString &fallback)
{
    if (!object.contains(key) || !object[key].is_string())
        return fallback;
    return QString::fromStdString(object[key].get<std::string>());
}

// Accepts whole numbers only: 8.5 or "8" gives the fallback, with no rounding or conversion.
int wholeAt(const Json &object, const char *key, int fallback)
{
    if (!object.contains(key) || !object[key].is_number_integer())
        return fallback;
    return object[key].get<int>();
}

} // namespace

QString ServerConfig::publicUrl() const
{
    const QString shownHost = host.contains(u':') ? u"["_qs + host + u"]"_qs : host;
    return u"https://"_qs + shownHost + u':' + QString::number(port);
}

// These paths are computed from `folder` at each call and touch no disk, so they are meaningful
// only once the folder is set.
QString ServerConfig::configFile() const { return QDir(folder).filePath(u"server.json"_qs); }
QString ServerConfig::secretFile() const { return QDir(folder).filePath(u"signing-secret"_qs); }
QString ServerConfig::publishableKeyFile() const { return QDir(folder).filePath(u"publishable-key"_qs); }
QString ServerConfig::tlsFolder() const { return QDir(folder).filePath(u"tls"_qs); }
QString ServerConfig::caCertificateFile() const { return QDir(tlsFolder()).filePath(u"ca.pem"_qs); }
QString ServerConfig::serverCertificateFile() const { return QDir(tlsFolder()).filePath(u"server.pem"_qs); }
QString ServerConfig::serverKeyFile() const { return QDir(tlsFolder()).filePath(u"server-key.pem"_qs); }
QString ServerConfig::sqliteFile() const { return QDir(folder).filePath(u"orbalend.db"_qs); }
QString ServerConfig::clientCMakeFile() const { return QDir(folder).filePath(u"client.cmake"_qs); }

ServerConfig ServerConfig::load(const QString &folder)
{
    ServerConfig config;
    // Made absolute at once, so a later change of the working directory doesn't move the files.
    config.folder = QDir(folder).absolutePath();
    const QByteArray text = readSmallFile(config.configFile());
    // With exceptions switched off, malformed text gives a discarded value. That isn't an object
    // either, so the test below catches both broken text and valid JSON such as a bare list.
    const Json object = Json::parse(text.toStdString(), nullptr, false);
    if (!object.is_object())
        throw std::runtime_error("The configuration file " + config.configFile().toStdString() + " is not valid JSON.");
    // The fallback is the value the fresh config already holds, so the defaults for such keys stay
    // with the struct's declaration.
    config.host = textAt(object, "host", config.host);
    config.port = wholeAt(object, "port", config.port);
    config.databaseUrl = textAt(object, "database", QString());
    config.siteUrl = textAt(object, "siteUrl", kDefaultAppLinkAddress);
    config.appLinkAddress = textAt(object, "appLinkAddress", kDefaultAppLinkAddress);
    // Zero or a negative number is raised to 1.
    config.registrationsPerHour = std::max(1, wholeAt(object, "registrationsPerHour", config.registrationsPerHour));
    config.ioThreads = std::clamp(wholeAt(object, "ioThreads", config.ioThreads), 1, 64);
    config.handlerThreads = std::clamp(wholeAt(object, "handlerThreads", config.handlerThreads), 1, 256);
    // Unlike the other thread counts, this range includes 0 and -1; -5 becomes -1.
    config.writeHandlerThreads =
        std::clamp(wholeAt(object, "writeHandlerThreads", config.writeHandlerThreads), -1, 256);
    config.maxConnections = std::clamp(wholeAt(object, "maxConnections", config.maxConnections), 1, 1'000'000);
    config.maxConnectionsPerAddress =
        std::clamp(wholeAt(object, "maxConnectionsPerAddress", config.maxConnectionsPerAddress), 1, 1'000'000);
    // Deadlines are held between a tenth of a second and an hour: 50 becomes 100.
    const auto deadline = [&](const char *key, int fallback) {
        return std::clamp(wholeAt(object, key, fallback), 100, 3'600'000);
    };
    config.handshakeTimeoutMs = deadline("handshakeTimeoutMs", config.handshakeTimeoutMs);
    config.headTimeoutMs = deadline("headTimeoutMs", config.headTimeoutMs);
    config.bodyTimeoutMs = deadline("bodyTimeoutMs", config.bodyTimeoutMs);
    config.idleTimeoutMs = deadline("idleTimeoutMs", config.idleTimeoutMs);
    // Cleared first, so the list holds exactly what the file names, and a missing key leaves it
    // empty. Entries that aren't strings are skipped.
    config.redirectAllowList.clear();
    if (object.contains("redirectAllowList") && object["redirectAllowList"].is_array()) {
        for (const Json &entry : object["redirectAllowList"]) {
            if (entry.is_string())
                config.redirectAllowList << QString::fromStdString(entry.get<std::string>());
        }
    }
    return config;
}

// A setting added to load needs its key here too, or the next save drops it from the file. The
// folder itself isn't written: load gets it from its caller.
void ServerConfig::save() const
{
    Json object = Json::object();
    object["host"] = host.toStdString();
    object["port"] = port;
    object["database"] = databaseUrl.toStdString();
    object["siteUrl"] = siteUrl.toStdString();
    object["appLinkAddress"] = appLinkAddress.toStdString();
    object["redirectAllowList"] = Json::array();
    for (const QString &entry : redirectAllowList)
        object["redirectAllowList"].push_back(entry.toStdString());
    object["registrationsPerHour"] = registrationsPerHour;
    object["ioThreads"] = ioThreads;
    object["handlerThreads"] = handlerThreads;
    object["writeHandlerThreads"] = writeHandlerThreads;
    object["maxConnections"] = maxConnections;
    object["maxConnectionsPerAddress"] = maxConnectionsPerAddress;
    object["handshakeTimeoutMs"] = handshakeTimeoutMs;
    object["headTimeoutMs"] = headTimeoutMs;
    object["bodyTimeoutMs"] = bodyTimeoutMs;
    object["idleTimeoutMs"] = idleTimeoutMs;
    writePrivateFile(configFile(), QByteArray::fromStdString(object.dump(2) + "\n"));
}

// Reads at most 1 MiB (1 << 20 bytes); anything beyond that is left out without an error.
QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Cannot read " + path.toStdString() + ": " + file.errorString().toStdString());
    return file.read(1 << 20);
}

// Replaces the file with a new one readable and writable by its owner alone, and returns only
// after fsync has succeeded.
void writePrivateFile(const QString &path, const QByteArray &content)
{
    const QByteArray name = QFile::encodeName(path);
    ::unlink(name.constData());
    // The mode applies only when open creates the file, hence the unlink before it: an old file
    // would keep its wider permissions. O_EXCL makes the call fail if something, even a symbolic
    // link, stands at the path again.
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        throw std::runtime_error("Cannot create " + path.toStdString());
    qsizetype written = 0;
    // write may take fewer bytes than offered. With 5000 bytes and a first step of 4096, the
    // second round offers the remaining 904 from offset 4096. Empty content skips the loop and
    // leaves an empty file.
    while (written < content.size()) {
        const ssize_t step = ::write(descriptor, content.constData() + written, size_t(content.size() - written));
        if (step <= 0) {
            ::close(descriptor);
            throw std::runtime_error("Cannot write " + path.toStdString());
        }
        written += step;
    }
    if (::fsync(descriptor) != 0 || ::close(descriptor) != 0)
        throw std::runtime_error("Cannot write " + path.toStdString());
}

} // namespace server
