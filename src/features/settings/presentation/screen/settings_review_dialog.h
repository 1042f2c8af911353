#pragma once

#include "core/domain/json.h"

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class DialogService;
class PremiumDialog;

// The review of the unsaved changes: one entry per changed key, in the order
// given, with the key's label, the saved value and, after an arrow, the
// draft's value, each on at most three lines.
//
// Object names: "settingsReviewDialog", "settingsReviewEntry:<key>" with its
// "settingsReviewBefore" and "settingsReviewAfter", "settingsReviewClose".
PremiumDialog *settingsReviewDialog(const Json &saved, const Json &draft, const QStringList &changedKeys,
                                    QWidget *parent);

// Shows that dialog over `context` and completes when it is closed; nothing
// when the screen is gone.
QCoro::Task<> reviewSettingsChanges(DialogService &dialogs, QPointer<QWidget> context, Json saved, Json draft,
                                    QStringList changedKeys);

// `text` cut to at most `maxLines` lines of `width` pixels in `font`, the
// last cut line ending in an ellipsis.
QString textWithinLines(const QString &text, const QFont &font, int width, int maxLines);
