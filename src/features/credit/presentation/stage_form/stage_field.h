#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/credit_case.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>
#include <vector>

// One field of a credit stage form, as data: what it is called, what it
// starts with and which kind of control shows it. The form keeps the values
// of pickers and drop-downs under `key` in its choices and those of text
// fields in its texts; the credit commands read them by these keys.
struct StageField
{
    using Options = QList<QPair<QString, QString>>; // value → label, in display order

    enum class Kind { ClientPicker, ProcessPicker, GuaranteeEditor, AuthorizerPicker, DropDown, Text };

    QString key;
    QString label;
    // Initial value; a drop-down with none starts on its first option.
    QString value;
    // Placeholder of an empty text field.
    QString hint;
    // With options the field is a drop-down.
    std::optional<Options> options;
    bool clientPicker = false;
    bool processPicker = false;
    bool authorizerPicker = false;
    bool numeric = false;
    // Three lines high.
    bool multiline = false;
    // Empty passes (on restructuring, unless the type requires it).
    bool optional = false;
    // Filled from stored data and read-only.
    bool prefilled = false;
    bool guaranteeEditor = false;

    // The control that shows the field; the first flag that applies wins:
    // client picker, process picker, guarantee editor, authoriser picker,
    // drop-down, text.
    Kind kind() const;
    // An amount in meticais, typed as 1.234,56: its label says "(MT)".
    bool isMoney() const { return label.contains(QStringLiteral("(MT)")); }
};

// The fields of the route's stage form, in the order shown. Disbursement and
// restructuring offer the page's payment accounts ((id, "Name · currency")
// pairs); restructuring also the term options of the active products and the
// given loan's client, code and balance. Routes without a form, "financing"
// included, have no field.
QList<StageField> stageFields(const QString &route, const std::optional<CreditCase> &creditCase,
                              const QList<QPair<QString, QString>> &accounts, const std::vector<Json> &products);

// The sentence of the box that opens the route's form.
QString stageFormIntro(const QString &route);
// The sentence of the box that closes it.
QString stageFormInsight(const QString &route);
