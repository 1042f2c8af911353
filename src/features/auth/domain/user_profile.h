#pragma once

#include "core/domain/json.h"

#include <QString>

// Read-only view over one profile map, the object the backend answers for
// "/me" (or the guest profile). Texts are trimmed; what is missing reads as
// an empty text.
class UserProfile
{
public:
    explicit UserProfile(Json profile);

    QString name() const;
    QString role() const;
    QString organizationId() const;
    QString organizationName() const;
    bool isGuest() const;
    // The scope of the institution settings: the organisation, else the
    // user's id, else "demo".
    QString settingsScope() const;

    const Json &map() const { return m_profile; }

private:
    // The value under `key` or, when that is absent or null, under `fallbackKey`.
    QString text(std::string_view key, std::string_view fallbackKey = {}) const;

    Json m_profile;
};
