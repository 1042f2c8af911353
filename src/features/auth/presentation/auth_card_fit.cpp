/*
 * Settles the card's width first, then gives the shadow at most half of the room left over.
 */
#include "features/auth/presentation/auth_card_fit.h"

#include <algorithm>

AuthCardFit fitAuthCard(int pageWidth, int maxWidth, int margin, int reach)
{
    const int page = std::max(0, pageWidth);
    AuthCardFit fit;
    fit.cardWidth = std::clamp(page - 2 * margin, 0, std::max(0, maxWidth));
    fit.bleed = std::clamp((page - fit.cardWidth) / 2, 0, std::max(0, reach));
    return fit;
}
