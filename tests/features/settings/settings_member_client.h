#pragma once

#include "core/api/device_operational_store.h"
#include "core/api/http_transport.h"
#include "core/api/reliable_repository.h"
#include "core/domain/clock.h"
#include "core/storage/memory_key_value_store.h"
#include "features/settings/application/settings_controller.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "support/fixed_token_session.h"
#include "support/server_harness.h"

#include <QUuid>

// The client's stack for one member of an institution and the settings
// controller a workspace builds over it, against the real server.
struct SettingsMemberClient
{
    SettingsMemberClient(testing_support::ServerHarness &server, const testing_support::Institution &institution)
        : session(institution.userId, institution.accessToken),
          operational(memory),
          clock(QDateTime::currentDateTimeUtc()),
          transport(server.baseUrl().toString(), session,
                    HttpTransportOptions{std::chrono::seconds(25), {}, server.sslConfiguration()}),
          repository([] { return QUuid::createUuid().toString(QUuid::WithoutBraces); }, QStringLiteral("scope"),
                     transport, operational, [this] { return session.currentUserId(); }, clock),
          settingsStore(memory),
          controller(QStringLiteral("Gestor"), QStringLiteral("Instituição de Teste"), repository,
                     institution.organizationId + u':' + institution.userId, settingsStore, clock)
    {
    }
    ~SettingsMemberClient() { transport.close(); }

    testing_support::FixedTokenSession session;
    MemoryKeyValueStore memory;
    DeviceOperationalStore operational;
    FixedClock clock;
    HttpTransport transport;
    ReliableRepository repository;
    PreferencesSettingsStore settingsStore;
    InstitutionSettingsController controller;
};
