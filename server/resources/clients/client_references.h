#pragma once

#include "core/domain/json.h"
#include "server/api/collection.h"

#include <QString>

// The people who stand behind a client: co-signers and guarantors, one table
// with a `kind`. Each kind is listed, created and removed under its own path
// ("/co-signers", "/client-guarantors"); both are edited under
// "/co-signers/{id}", with the rights of the record's kind.
namespace server {

class ApiRoutes;
class Caller;
class Transaction;

enum class ReferenceKind { CoSigner, Guarantor, Any };

QString referenceKindCode(ReferenceKind kind);   // "co_signer", "guarantor"
// The list declaration of one kind (Any: both, for the 360 view).
CollectionSpec referenceSpec(ReferenceKind kind);
// The live references of one client, oldest first.
Json clientReferences(Transaction &tx, const QString &organizationId, const QString &clientId);

Json createReference(Transaction &tx, const Caller &caller, ReferenceKind kind, const Json &body);
Json updateReference(Transaction &tx, const Caller &caller, const QString &id, const Json &body);
void deleteReference(Transaction &tx, const Caller &caller, ReferenceKind kind, const QString &id);

void registerReferenceRoutes(ApiRoutes &routes);

} // namespace server
