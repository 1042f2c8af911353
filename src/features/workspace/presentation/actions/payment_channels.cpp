/*
 * Supplies the choices of payment channel, built anew at each call; "cash" must stay among the
 * values, because CreditActions::paymentFields() starts the form on it.
 */
#include "features/workspace/presentation/actions/payment_channels.h"

FieldOptions paymentChannels()
{
    return {{QStringLiteral("cash"), QStringLiteral("Caixa")},
            {QStringLiteral("bank_transfer"), QStringLiteral("Transferência bancária")},
            {QStringLiteral("mpesa"), QStringLiteral("M-Pesa")},
            {QStringLiteral("emola"), QStringLiteral("e-Mola")},
            {QStringLiteral("mkesh"), QStringLiteral("mKesh")},
            {QStringLiteral("bim"), QStringLiteral("Millennium BIM")},
            {QStringLiteral("bci"), QStringLiteral("BCI")}};
}
