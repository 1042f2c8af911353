#pragma once

#include "core/domain/json.h"

#include <QStringList>

// A complete settings map of defaults: every schema key in schema order with
// its default, then the structured keys with their default rows. Each call
// builds new lists and maps, so a caller may change its copy freely.
Json defaultSettings();

// The modules and actions of the permission matrix, in order.
const QStringList &permissionModules();
const QStringList &permissionActions();

// The document types that keep exactly one signer and one template.
const QStringList &requiredDocumentTypes();

// The placeholders of the identity keys that count as "not yet set".
inline constexpr const char *kPlaceholderTradeName = "Minha instituição";
inline constexpr const char *kPlaceholderLegalName = "Minha Instituição, Lda.";
