#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// A snapshot of the institution's appearance settings, built anew each time
// the settings are applied. Pictures travel as data addresses
// ("data:image/png;base64,…"). Without equality on purpose: each published
// snapshot counts as new for its readers.
struct BrandVisuals
{
    bool sidebarBold = false;                   // every side-bar label bold
    bool filledIcons = true;                    // filled side-bar icons, else regular
    double sidebarTextScale = 1.0;              // 0.85 .. 1.3
    double sidebarIconScale = 1.0;              // 0.7 .. 1.6
    std::optional<QColor> sidebarIconColor;     // general side-bar icon colour
    QMap<QString, QColor> sidebarIconColors;    // by lower-cased menu label
    QList<QColor> gradientColors;               // custom side-bar gradient
    QString gradientDirection = QStringLiteral("Vertical");
    bool watermarkPages = true;                 // watermark behind workspace pages
    double watermarkOpacity = 0.045;            // a fraction
    double watermarkSize = 560.0;               // logical pixels, width and height
    QString density = QStringLiteral("Confortável");
    QColor accentColor = QColor::fromRgba(0xFFFF9500u);
    std::optional<QString> alternateLogo;       // logo of the dark theme
    std::optional<QString> favicon;             // logo at sizes up to 32
    std::optional<QString> tradeName;
    std::optional<QString> institutionBio;
    bool compactSidebar = false;
    bool showIcons = true;                      // side-bar entries show icons
    QString sidebarStyle = QStringLiteral("Sistema");
    QString sidebarGradient = QStringLiteral("Oceano");
    QColor sidebarColor = QColor::fromRgba(0xFF007AFFu);
    double sidebarIntensity = 1.0;              // the side-bar skin clamps it
    std::optional<QString> logo;
    std::optional<QString> watermarkImage;
    std::optional<QString> stamp;
    std::optional<QString> signature;
    QColor brandInk = QColor::fromRgba(0xFF1D1D1Fu);   // shade of the sign-in brand panel
    double fontScale = 1.0;                     // factor on every text size
    QString fontFamily = QStringLiteral("System");   // "System": the default family

    // The side bar's icon colour for a menu label: the colour given for that
    // label (compared in lower case, accents included), else the general icon
    // colour, else `fallback`.
    QColor iconColorFor(const QString &label, const QColor &fallback) const;
};
