#pragma once

#include "core/widgets/dialog_service.h"

// Shows dialogs on screen: window-modal through open(), awaited without a
// nested event loop.
class QtDialogService final : public DialogService
{
public:
    QCoro::Task<int> run(QDialog *dialog) override;
    void present(QDialog *dialog) override;
};
