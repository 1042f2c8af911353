#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The addresses and key that the client is built with. One instance is
// compiled in (`builtInAppConfig`); tests build their own against a local
// server.
struct AppConfig
{
    // REST base address of the institution's backend: https, path ending "/v1".
    QString apiBaseUrl;
    // Address of the authentication service.
    QString supabaseUrl;
    // The authentication service's publishable key: a client key meant to be
    // public, never a service-role key.
    QString supabaseAnonKey;
    // Where password e-mails lead back to; may be empty.
    QString passwordRecoveryUrl;
    // PEM certificates trusted in addition to the system's roots, for a server
    // with a certificate authority of its own; may be empty.
    QByteArray extraCaCertificate;

    // The first problem of the configuration, in the words start-up shows, or
    // nothing when it is usable.
    std::optional<QString> validate() const;

    // The namespace of every record the client stores on the device, so that
    // builds pointed at different backends never see each other's data: the
    // lower-case hexadecimal SHA-256 of apiBaseUrl + "|" + supabaseUrl.
    QString scope() const;

    // passwordRecoveryUrl without surrounding blanks; nothing when blank.
    std::optional<QString> effectivePasswordRecoveryUrl() const;
};
