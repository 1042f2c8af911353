/*
 * Passes the settings map published last to the overloads that take a map.
 */
#include "features/settings/application/institution_identity.h"

#include "features/settings/application/institution_branding.h"

QString institutionDocumentName()
{
    return institutionDocumentName(appliedInstitutionSettings());
}

QString institutionEmailSenderName()
{
    return institutionEmailSenderName(appliedInstitutionSettings());
}
