#pragma once

#include "features/settings/application/settings_controller.h"
#include "features/settings/infrastructure/preferences_settings_store.h"
#include "support/member_stack.h"

// The client's stack for one member of an institution and the settings
// controller a workspace builds over it, against the real server.
struct SettingsMemberClient : testing_support::MemberStack
{
    SettingsMemberClient(testing_support::ServerHarness &server, const testing_support::Institution &institution)
        : MemberStack(server, institution.userId, institution.accessToken),
          settingsStore(memory),
          controller(QStringLiteral("Gestor"), QStringLiteral("Instituição de Teste"), repository,
                     institution.organizationId + u':' + institution.userId, settingsStore, clock)
    {
    }

    PreferencesSettingsStore settingsStore;
    InstitutionSettingsController controller;
};
