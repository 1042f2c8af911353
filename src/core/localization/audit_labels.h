#pragma once

#include "core/domain/json.h"
#include "core/localization/label_translation.h"

#include <QString>

// The event label of an audit action code ("client.update" → "Cliente
// actualizado"), in the label language. A code this system does not know is
// named by its last part ("product.archived" → "Arquivado"), else "Operação
// registada".
QString auditActionLabel(const QString &action);

// The kind of record an audit action concerns, from the code's first part
// ("loan.disburse" → "Crédito"); "Sistema" for anything else.
QString auditEntityLabel(const QString &action);

// The reference of an audit entry: "AD" and its numeric id padded to six
// digits (42 → "AD000042"; longer ids are kept whole), "—" when the id is not
// a whole number.
QString auditCode(const Json &id);
