#pragma once

#include "core/widgets/dialog_service.h"
#include "core/widgets/modal_motion.h"

#include <chrono>

// Shows dialogs on screen: window-modal through open(), awaited without a
// nested event loop, over a dimmed backdrop and with their opening motion.
class QtDialogService final : public DialogService
{
public:
    // `transition` is the opening and closing time of every dialog.
    explicit QtDialogService(std::chrono::milliseconds transition = modal_motion::transition)
        : m_transition(transition)
    {
    }

    QCoro::Task<int> run(QDialog *dialog) override;
    void present(QDialog *dialog) override;

private:
    std::chrono::milliseconds m_transition;
};
