#pragma once

// How wide a form card is on a page of a given width, and how much room its
// shadow keeps around it. Pure arithmetic, so the layout can be checked over
// any width without drawing.
struct AuthCardFit
{
    int cardWidth = 0;   // the card itself
    int bleed = 0;       // the shadow's room on each side of it

    // The width of the widget that holds the card and its shadow.
    int widgetWidth() const { return cardWidth + 2 * bleed; }

    bool operator==(const AuthCardFit &) const = default;
};

// The card is `maxWidth` wide where the page has room for it and `margin` on
// each side, and shrinks with the page below that; the shadow keeps `reach`
// of room where there is space and never pushes the card past the page.
AuthCardFit fitAuthCard(int pageWidth, int maxWidth, int margin, int reach);
