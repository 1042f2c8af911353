/*
 * Turns the institution's settings and the width at hand into the sizes and texts of the page
 * preview, without painting anything. Sizing runs from pageBox() through sheetScale() to
 * sheetRect(), while the other functions read single settings and replace missing or out-of-range
 * values with usable ones.
 */
#include "features/settings/presentation/frame_preview/document_frame_geometry.h"

#include "features/settings/domain/sample_message.h"

#include "core/domain/json_reading.h"
#include "doc/frame/institution_values.h"

#include <algorithm>

namespace document_frame {

namespace {

// Only a real JSON boolean can switch something on; the text "true" or the number 1 counts as off.
// The type is tested first because get<bool>() throws on other types.
bool isOn(const Json &settings, const char *key)
{
    const Json &value = fieldOf(settings, key);
    return value.is_boolean() && value.get<bool>();
}

} // namespace

const QStringList &documentKinds()
{
    static const QStringList kinds{QStringLiteral("Contrato"), QStringLiteral("Recibo"),
                                   QStringLiteral("Comprovativo"), QStringLiteral("Relatório"),
                                   QStringLiteral("Mapa financeiro")};
    return kinds;
}

QSizeF pageBox(double availableWidth)
{
    // A width of 350 gives a page 495 high, 700 is cut to 570, and a negative width gives an empty
    // page.
    const double width = std::clamp(availableWidth, 0.0, sheetWidth);
    return {width, width * 99.0 / 70.0};
}

double sheetScale(QSizeF box)
{
    if (box.width() <= 0 || box.height() <= 0)
        return 0;
    // For boxes from pageBox() the height is the tighter limit: 570 by 806.1 gives 806.1 / 900,
    // about 0.896, although the width alone would allow 1.
    return std::min({1.0, box.width() / sheetWidth, box.height() / sheetHeight});
}

QRectF sheetRect(QSizeF box)
{
    // In that 570-wide box the sheet becomes about 510.6 wide and starts 29.7 from the left.
    const double scale = sheetScale(box);
    const double width = sheetWidth * scale;
    return {(box.width() - width) / 2, 0, width, sheetHeight * scale};
}

bool watermarkShown(const Json &settings)
{
    return isOn(settings, "watermarkDocuments");
}

double watermarkOpacity(const Json &settings)
{
    // The setting is a percentage: missing gives 0.06, 0 is raised to 0.01 and 40 is cut to 0.15.
    return std::clamp(doc::settingNumber(settings, "watermarkOpacity").value_or(6) / 100.0, 0.01, 0.15);
}

double watermarkWidth(const Json &settings)
{
    return std::clamp(doc::settingNumber(settings, "watermarkSize").value_or(344), 100.0, 560.0);
}

SignatureBox signatureBox(double signatureScale, double stampScale)
{
    // The stamp scale affects the box's height but not its width: scales 1 and 1.5 give a box of
    // 130 by 102 with a stamp of 81 by 81.
    return {QSizeF(130 * signatureScale, 68 * std::max(signatureScale, stampScale)),
            QSizeF(96 * signatureScale, 40 * signatureScale), QSizeF(54 * stampScale, 54 * stampScale)};
}

QString headerLegalName(const Json &settings)
{
    const QString legalName = doc::settingText(settings, "legalName");
    // Trimming serves the blank test only; a name that passes keeps its own spaces.
    return legalName.trimmed().isEmpty() ? QStringLiteral("Orbalend") : legalName;
}

QString headerLicenseLine(const Json &settings)
{
    QString line = doc::licenseLine(settings);
    const qsizetype bar = line.indexOf(QStringLiteral(" | "));
    // "A | B | C" becomes "A · B | C"; a line without a bar is returned unchanged.
    if (bar >= 0)
        line.replace(bar, 3, QStringLiteral(" · "));
    return line;
}

QString placeAndDateLine(const Json &settings, QDate today)
{
    QString line = doc::settingText(settings, "documentPlace");
    if (isOn(settings, "showDate"))
        line += QStringLiteral(", ") + today.toString(QStringLiteral("d/M/yyyy"));
    return line;
}

Json documentRow(const Json &settings, const char *listKey, const QString &kind)
{
    const Json &rows = fieldOf(settings, listKey);
    if (rows.is_array()) {
        for (const Json &row : rows) {
            if (row.is_object() && doc::settingText(row, "document") == kind)
                return row;
        }
    }
    // The empty object spares callers a null check: they look up keys in it and fall back to their
    // defaults.
    return Json::object();
}

QList<QPair<QString, QString>> sampleDataLines()
{
    return {{QStringLiteral("CLIENTE"), sampleClientName()},
            {QStringLiteral("NUIT"), QStringLiteral("123456789")},
            {QStringLiteral("REFERÊNCIA"), QStringLiteral("CRE-2026-MPT-000304")},
            {QStringLiteral("CAPITAL"), QStringLiteral("25.000,00 MZN")},
            {QStringLiteral("JUROS / PRAZO"), QStringLiteral("3% ao mês / 6 meses")},
            {QStringLiteral("PRESTAÇÕES"), QStringLiteral("Conforme plano contratual")}};
}

} // namespace document_frame
