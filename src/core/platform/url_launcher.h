#pragma once

#include <QCoroTask>
#include <QUrl>

// Hands a web or WhatsApp address to the system (browser, messaging app).
// Behind an interface so that tests record the addresses instead of opening
// them.
class UrlLauncher
{
public:
    virtual ~UrlLauncher() = default;

    // Whether the system accepted the address; a refusal is not a failure.
    virtual QCoro::Task<bool> open(QUrl url) = 0;
};
