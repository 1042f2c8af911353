#pragma once

#include <QColor>
#include <QString>
#include <optional>

// What an outcome message reports. The order is part of the contract.
enum class FeedbackKind { Success, Info, Error };

QColor feedbackColor(FeedbackKind kind);

// The kind of a message whose caller did not say: `success` decides when
// given; otherwise a message that names a failure in so many words is an
// error and anything else is neutral information (never a success).
FeedbackKind feedbackKindFor(const QString &message, std::optional<FeedbackKind> kind,
                             std::optional<bool> success);
