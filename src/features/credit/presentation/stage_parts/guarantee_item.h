#pragma once

#include "core/domain/json.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One verified guarantee as the analysis sends it to the server.
struct GuaranteeItem
{
    QString type;
    QString description;   // trimmed
    QString owner;         // trimmed; empty when the owner is the client
    QString registration;  // trimmed; may be empty
    qint64 valueCents = 0;

    // {"type", "description", "valueCents"}, plus "owner" and "registration"
    // only when not empty.
    Json toJson() const;
    // "Viatura: Toyota Hilux 2018 · MMA-123-MP · de Transportes Lda".
    QString summary() const;

    friend bool operator==(const GuaranteeItem &, const GuaranteeItem &) = default;
};

// One guarantee while it is being typed: the texts as the user left them.
struct GuaranteeDraft
{
    QString type = QStringLiteral("Imóvel");
    QString description;
    QString value;         // meticais in the money form, "1.234,56"
    QString registration;
    QString owner;

    // Texts trimmed; the value read as meticais and rounded to cents, 0 when
    // it cannot be read.
    GuaranteeItem item() const;

    friend bool operator==(const GuaranteeDraft &, const GuaranteeDraft &) = default;
};

namespace guarantee_rules {

// The eight types in the order of the drop-down, "Imóvel" first.
const QStringList &types();

inline constexpr int maxGuarantees = 20;

// "Descreva a garantia." under two characters (trimmed).
std::optional<QString> descriptionMessage(const QString &text);
// "Indique o valor." unless the text reads as more than 0 meticais.
std::optional<QString> valueMessage(const QString &text);

// What the analysis sends for the drafts: "guarantees", the summaries
// joined by a line break, and "guaranteeItems", the JSON text of the list of
// the items' objects.
QString guaranteesText(const std::vector<GuaranteeItem> &items);
QString guaranteeItemsText(const std::vector<GuaranteeItem> &items);
std::vector<GuaranteeItem> itemsOf(const std::vector<GuaranteeDraft> &drafts);

} // namespace guarantee_rules
