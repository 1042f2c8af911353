#pragma once

#include "core/domain/json.h"

#include <QDate>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The sizes of the on-screen A4 page that shows how the institution's
// documents will look. The page box follows the panel's width; the sheet
// inside it is laid out at a fixed size and scaled down to fit.
namespace document_frame {

// The document kinds offered, in chip order.
const QStringList &documentKinds();

// The sheet's own size and margin, in sheet units.
inline constexpr double sheetWidth = 570;
inline constexpr double sheetHeight = 900;
inline constexpr double sheetMargin = 36;

// The page box for `availableWidth`: at most 570 wide, 70 : 99.
QSizeF pageBox(double availableWidth);
// How much the sheet shrinks to fit `box` (never grows).
double sheetScale(QSizeF box);
// Where the scaled sheet stands in `box`: at the top, centred.
QRectF sheetRect(QSizeF box);

// The watermark, in screen units (it does not shrink with the sheet).
double watermarkOpacity(const Json &settings);
double watermarkWidth(const Json &settings);
// Whether the documents carry a watermark at all.
bool watermarkShown(const Json &settings);

// The signature block for signature scale `s` and stamp scale `t`.
struct SignatureBox
{
    QSizeF box;        // 130 s by 68 max(s, t)
    QSizeF signature;  // 96 s by 40 s, near the box's bottom
    QSizeF stamp;      // 54 t square, at the box's top
};
SignatureBox signatureBox(double signatureScale, double stampScale);

// The header's legal name: "legalName" when not blank, else "Orbalend".
QString headerLegalName(const Json &settings);
// The licence line as the header shows it: its first " | " becomes " · ".
QString headerLicenseLine(const Json &settings);
// "documentPlace", then ", d/M/yyyy" of `today` when "showDate" is on.
QString placeAndDateLine(const Json &settings, QDate today);

// The first row of the list `listKey` ("signers", "templates") whose
// "document" is `kind`; an empty object when none.
Json documentRow(const Json &settings, const char *listKey, const QString &kind);

// The sample data block: label and value, in order.
QList<QPair<QString, QString>> sampleDataLines();

} // namespace document_frame
