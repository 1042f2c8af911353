#pragma once

#include "core/domain/json.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

class DialogService;
class PremiumDialog;
class QWidget;

// The entries a detail dialog lists, as (label, shown value) in the record's
// order. The id, nested objects, lists and id values are left out; a null
// value stays and shows "—".
QList<QPair<QString, QString>> detailEntries(const Json &record);

// The name the dialog's subtitle starts with: "name", else "legal_name", else
// "trading_name", else "Registo" (an empty name is still a name); then " · "
// and the record's code.
QString detailSubtitle(const Json &record);

// The record detail dialog: the premium frame over the record's tiles, with
// one button "Concluir" that closes it. A record's "schedule" list (a loan's
// instalments) shows as a table below the tiles.
//
// Object names: the dialog "recordDetails", the button "recordDetailsDone",
// the tiles "recordDetailsFields", the instalment table "recordDetailsSchedule".
PremiumDialog *recordDetailsDialog(const Json &record, const QString &title, QWidget *parent);

// Shows the record detail dialog over `parent` and completes when it is
// closed; nothing is shown when `parent` is gone. `dialogs` must outlive it.
QCoro::Task<> openRecordDetails(DialogService &dialogs, QPointer<QWidget> parent, Json record,
                                QString title = QStringLiteral("Detalhes"));
