#pragma once

#include "core/platform/url_launcher.h"

// Hands addresses to the desktop (browser, messaging app).
class QtUrlLauncher final : public UrlLauncher
{
public:
    QCoro::Task<bool> open(QUrl url) override;
};
