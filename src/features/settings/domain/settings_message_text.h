#pragma once

#include "core/domain/json.h"

#include <QString>

// The fictitious client that stands for "{cliente}" in previews of messages
// and documents.
QString sampleClientName();

// A message or template text with its variables filled by sample values:
// "{cliente}", "{referencia}", "{valor}" and "{instituicao}" (the document
// name of the institution in `settings`). Other text in braces stays.
QString renderSettingsMessage(const QString &body, const Json &settings);
