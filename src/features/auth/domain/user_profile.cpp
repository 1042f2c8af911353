/*
 * Wraps one profile object and hands out its fields as trimmed texts. The text getters go through
 * text(), which tries a key, then an optional second spelling, and ends in an empty text.
 */
#include "features/auth/domain/user_profile.h"

#include "core/domain/json_reading.h"

namespace {

bool isAbsent(const Json &profile, std::string_view key)
{
    // An empty key stands for "no fallback", so it counts as absent without a lookup.
    return key.empty() || fieldOf(profile, key).is_null();
}

// A present value as text: a text as it is (blank included), other values in
// their usual writing.
QString presentText(const Json &value)
{
    if (value.is_string())
        return fromJsonText(value.get<std::string>());
    return readValueText(value);
}

} // namespace

// Anything but an object becomes an empty object, so later lookups find nothing.
UserProfile::UserProfile(Json profile) : m_profile(profile.is_object() ? std::move(profile) : Json::object()) {}

QString UserProfile::text(std::string_view key, std::string_view fallbackKey) const
{
    // A present blank value ends the search: with organization_id "" and organizationId "7" the
    // result is empty, not "7".
    if (!isAbsent(m_profile, key))
        return presentText(fieldOf(m_profile, key)).trimmed();
    if (!isAbsent(m_profile, fallbackKey))
        return presentText(fieldOf(m_profile, fallbackKey)).trimmed();
    return {};
}

QString UserProfile::name() const { return text("name"); }

QString UserProfile::role() const { return text("role"); }

QString UserProfile::organizationId() const { return text("organization_id", "organizationId"); }

QString UserProfile::organizationName() const { return text("organization_name", "organizationName"); }

bool UserProfile::isGuest() const { return readTrue(m_profile, "guest"); }

QString UserProfile::settingsScope() const
{
    const QString organization = organizationId();
    if (!organization.isEmpty())
        return organization;
    const QString id = text("id");
    return id.isEmpty() ? QStringLiteral("demo") : id;
}
