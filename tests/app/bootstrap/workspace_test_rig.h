#pragma once

#include "app/bootstrap/session_test_rig.h"
#include "support/record_form_steps.h"
#include "support/server_harness.h"

#include <QList>
#include <QPair>
#include <QString>
#include <vector>

class WorkspacePage;

// What the tests that drive the workspace of a running application share:
// signing in through the sign-in page, opening routes, waiting for the page
// to settle, and members brought in by invitation.

// How long start-up, sign-in and a route's first load may take on a busy
// test machine.
inline constexpr int workspaceWait = 30000;

// The workspace page the root shows now, if it shows one.
WorkspacePage *workspaceOf(Root &root);

// Signs in through the sign-in page and waits for the workspace's first
// load; none when any of it does not happen in time.
WorkspacePage *signInToWorkspace(AppRun &run, const QString &email, const QString &password);

// Opens `route` and waits until its load has ended.
bool openRoute(WorkspacePage &page, const QString &route);

// Waits until the page neither loads nor runs a write.
bool settled(WorkspacePage &page);

// A new person invited with `role` by the manager holding `managerToken`,
// who chose `password` through the invitation link and activated the
// membership (a manager is invited as an analyst, then promoted); their
// e-mail, or empty when any step was refused.
QString inviteMember(testing_support::ServerHarness &server, const QString &managerToken, const QString &role,
                     const QString &name, const QString &password);

// A document number no other test uses.
QString freshDocument();

// The creation form of an individual client, filled with `name` (a monthly
// income of 25.000,00 MT, a fresh identity document) and submitted.
std::vector<testing_support::ScriptedDialogService::Step> individualForm(const QString &name);

// Presses the client screen's add button, as a person would; false when the
// page shows no client screen or the button is disabled.
bool pressAdd(WorkspacePage &page);
