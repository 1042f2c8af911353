/*
 * Turns errors into text, one of ours through its virtual text().
 */
#include "core/domain/errors.h"

const char *OrbalendError::what() const noexcept
{
    // Kept in the object, since the returned pointer must outlive the call.
    if (m_what.isEmpty())
        m_what = text().toUtf8();
    return m_what.constData();
}

QString errorText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const OrbalendError *>(&error))
        return own->text();
    return QStringLiteral("Exception: ") + QString::fromUtf8(error.what());
}
