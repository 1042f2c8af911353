#pragma once

#include "core/domain/json.h"

#include <QString>

// The fictitious client that previews of messages and documents address.
QString sampleClientName();

// `text` with the variables of message templates filled with sample values:
// {cliente}, {referencia}, {valor}, and {instituicao} with the name that
// documents of `settings` print. Other texts in braces stay as they are.
QString renderSampleMessage(const QString &text, const Json &settings);
