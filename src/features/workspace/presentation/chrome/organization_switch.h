#pragma once

#include "core/domain/json.h"
#include "core/widgets/panel_dialog.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class WorkspaceHost;

// The text of one organisation in the switch dialog: its "name", followed by
// " · actual" when its "id" is the profile's "organizationId".
QString organizationOptionText(const Json &organization, const Json &profile);

// The organisation switch dialog: one option per organisation, in the order
// given; an option finishes with that organisation's id, "Fechar" with
// nothing. Clicking outside does not close it.
//
// Object names: "organizationSwitchDialog"; options "organizationOption0",
// "organizationOption1", ...; the close button "organizationSwitchClose".
class OrganizationSwitchDialog : public PanelDialog
{
    Q_OBJECT

public:
    OrganizationSwitchDialog(const std::vector<Json> &organizations, const Json &profile, QWidget *parent);

    const std::optional<QString> &chosenId() const { return m_chosenId; }

private:
    std::optional<QString> m_chosenId;
};

// What the switch needs from the organisation directory and the page.
struct OrganizationSwitchSteps
{
    // The organisations of the signed-in user.
    std::function<QCoro::Task<std::vector<Json>>()> listOrganizations;
    // Makes the organisation with this id the active one on the server.
    std::function<QCoro::Task<>(QString)> selectOrganization;
    // Brings the page to the new organisation: its name, the home route with
    // empty rows and metrics, then a load.
    std::function<QCoro::Task<>()> afterSwitch;
};

// The switch of the account menu: lists the organisations, lets the user
// choose one, selects it, re-reads the profile and has the page follow. A
// failure is reported over the page ("Operação não concluída"); nothing is
// shown once the page is gone, or when the user belongs to no organisation.
// Never throws.
QCoro::Task<> selectOrganization(WorkspaceHost &host, OrganizationSwitchSteps steps);
