/*
 * Plain data without logic: a default-constructed scheme has dark false and invalid QColor values,
 * so it must be filled before painting. AppTheme holds one by value, and buildAppTheme fills it
 * from the builder that also supplies the tokens.
 */
#pragma once

#include <QColor>

// The colour roles the theme carries, derived from the tokens.
struct ColorScheme
{
    bool dark = false;
    QColor primary, onPrimary;
    QColor secondary, onSecondary;
    QColor error, onError;
    QColor surface, onSurface;
    QColor primaryContainer, onPrimaryContainer;
    QColor secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary;
    QColor tertiaryContainer, onTertiaryContainer;
    QColor errorContainer, onErrorContainer;
    QColor surfaceDim, surfaceBright;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor onSurfaceVariant;
    QColor outline, outlineVariant;
    QColor shadow, scrim;
    QColor inverseSurface, onInverseSurface;
    QColor inversePrimary;
    QColor surfaceTint;
};
