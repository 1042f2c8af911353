#pragma once

#include <QString>
#include <optional>

// The stages a credit request passes through, as the lists and the decision
// form name them.

// "documentation" -> "Documentação", ...; nothing for an unknown stage.
std::optional<QString> requestStageLabel(const QString &stage);

// The stage a favourable decision moves a request to: documentation ->
// analysis -> committee -> approved. Nothing for a stage no decision applies to.
std::optional<QString> nextRequestStage(const QString &stage);
