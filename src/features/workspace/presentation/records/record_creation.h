#pragma once

#include "core/domain/json.h"
#include "core/widgets/form_field_spec.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

class ClientActions;
class WorkspaceHost;

// The creation form of the client routes and of payments, which open it from
// their add buttons: its fields and title per route, and the write it makes.

// "clients" gets the individual client's fields as given; "businesses" the
// sixteen fields of a company; "co-signers" and "client-guarantors" the seven
// of a person tied to a client; "payments" the payment form with its loan
// picker. Any other route has no fields.
QList<Field> recordFormFields(const QString &route, const QList<Field> &clientFields);

// "Novo indivíduo", "Nova empresa", else "Novo registo".
QString recordCreationTitle(const QString &route);

// The write of a creation: POST to "/" + route with the form's values as the
// body, unchanged.
QPair<QString, Json> recordCreation(const QString &route, const Json &values);

// Opens the creation form of the host's current route and, when it is
// confirmed and the page is still there, writes the record through the host
// (which reports and reloads). A cancelled form writes nothing.
QCoro::Task<> createRecord(WorkspaceHost &host, ClientActions &clients);
