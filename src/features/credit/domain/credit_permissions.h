#pragma once

#include "features/credit/domain/credit_case.h"

#include <QString>

// Which actions of the credit process a role may take on a case. The role is
// the workspace role code ("operator", "analyst", "manager", "guarantor"),
// compared exactly: any other text, "Gestor" included, may do nothing.
// Actions that write to a record need its identifier.
class CreditPermissions
{
public:
    explicit CreditPermissions(QString role) : m_role(std::move(role)) {}

    const QString &role() const { return m_role; }

    bool canAdvance(const CreditCase &creditCase) const;
    bool canGoBack(const CreditCase &creditCase) const;
    bool canArchive(const CreditCase &creditCase) const;
    bool hasLoanDocuments(const CreditCase &creditCase) const;
    bool canReverse(const CreditCase &creditCase) const;
    bool canCancel(const CreditCase &creditCase) const;
    bool canRepay(const CreditCase &creditCase) const;

private:
    bool isOneOf(std::initializer_list<const char *> roles) const;

    QString m_role;
};
