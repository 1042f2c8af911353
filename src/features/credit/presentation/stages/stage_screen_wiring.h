#pragma once

#include "core/domain/json.h"
#include "features/credit/presentation/stages/stage_screen_flows.h"

#include <functional>

class CreditStagesView;
class FileService;

// The flows of the other credit screens bound to one stage screen: the
// financing request editor on "financing" and the stage form on the other
// routes behind the main action and "Editar processo"; the loan documents
// behind the menu's document entries, the report buttons and "Confissão de
// dívida". `files` must outlive the screen; `savedSettings` answers the
// institution's saved settings when a document is composed.
StageScreenFlows stageScreenFlows(CreditStagesView &view, FileService &files, std::function<Json()> savedSettings);
