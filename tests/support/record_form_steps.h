#pragma once

#include "support/scripted_dialog_service.h"

#include <QList>
#include <QPair>
#include <QString>
#include <vector>

// Scripted answers to the record creation form, shared by the tests that
// create records through it.
namespace testing_support {

// Steps that type each (field key, text) pair into the record form's input
// of that key.
std::vector<ScriptedDialogService::Step> typing(const QList<QPair<QString, QString>> &answers);

// The creation form of an individual client filled in (a monthly income of
// 25.000,00 MT, married, female) and submitted.
std::vector<ScriptedDialogService::Step> individualClientForm(const QString &name, const QString &email,
                                                              const QString &document);

} // namespace testing_support
