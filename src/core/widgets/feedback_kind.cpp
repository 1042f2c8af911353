/*
 * Gives each feedback kind its colour and works out the kind of a message. An explicit kind wins
 * over the success flag, and the wording is looked at only when both are absent.
 */
#include "core/widgets/feedback_kind.h"

#include <QStringList>

QColor feedbackColor(FeedbackKind kind)
{
    switch (kind) {
    case FeedbackKind::Success:
        return QColor(0x34, 0xC7, 0x59);
    case FeedbackKind::Info:
        return QColor(0xFF, 0x95, 0x00);
    case FeedbackKind::Error:
        return QColor(0xFF, 0x3B, 0x30);
    }
    return QColor(0xFF, 0x95, 0x00);
}

FeedbackKind feedbackKindFor(const QString &message, std::optional<FeedbackKind> kind,
                             std::optional<bool> success)
{
    if (kind)
        return *kind;
    if (success)
        return *success ? FeedbackKind::Success : FeedbackKind::Error;
    const QString lower = message.toLower();
    // Matched anywhere in the lower-cased message, so entries must be lower case; the stem
    // "inválid" covers both "inválido" and "inválida".
    static const QStringList failureWords = {
        QStringLiteral("não"), QStringLiteral("inválid"), QStringLiteral("erro"),
        QStringLiteral("falha"), QStringLiteral("impossível"),
    };
    for (const QString &word : failureWords) {
        if (lower.contains(word))
            return FeedbackKind::Error;
    }
    // These two count only at the start of the message.
    if (lower.startsWith(QLatin1String("exception")) || lower.startsWith(QLatin1String("stateerror")))
        return FeedbackKind::Error;
    return FeedbackKind::Info;
}
