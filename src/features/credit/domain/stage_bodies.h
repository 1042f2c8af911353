#pragma once

#include "core/domain/json.h"

#include <QMap>
#include <QString>

// The bodies of the stage forms' writes, built from the forms' values: the
// choices (values of pick lists such as "decision", "opinion", "account",
// "term") and the texts (typed values such as "income", "notes",
// "extraCapital"). Keys are written in the order the server documents them.
// A local check that fails throws ApiFailure with status 0 before any body
// exists, so nothing is sent.
namespace stage_bodies {

using FormValues = QMap<QString, QString>;

// POST /requests/<id>/financial-analysis. Throws FormatError when
// "guaranteeItems" is no JSON text.
Json financialAnalysis(const FormValues &choices, const FormValues &texts, qint64 version);

// PATCH /requests/<id>/stage with the committee's decision.
Json committeeDecision(const FormValues &choices, const FormValues &texts, qint64 version);

// POST /requests/<id>/authorization.
Json authorization(const FormValues &choices, const FormValues &texts, qint64 version);

// POST /requests/<id>/disburse; the chosen account must be a record id.
Json disbursement(const FormValues &choices);

// POST /loans/<id>/topup, checked in the order the form shows the fields:
// extra capital, new term, source account.
Json topUp(const FormValues &choices, const FormValues &texts);

// Cents of an amount typed in meticais; blank or unreadable counts as 0.
qint64 typedCents(const QString &text);

} // namespace stage_bodies
