#include "core/widgets/dialog_service.h"

#include <QCoroFuture>
#include <QFuture>
#include <QPromise>
#include <memory>

QCoro::Task<int> dialogFinished(QDialog *dialog)
{
    if (!dialog)
        co_return QDialog::Rejected;

    // A promise settled by whichever comes first; awaiting its future resumes
    // through the event loop, after the dialog's signal has returned.
    auto promise = std::make_shared<QPromise<int>>();
    QFuture<int> outcome = promise->future();
    promise->start();
    const auto settle = [promise](int code) {
        if (promise->future().isFinished())
            return;
        promise->addResult(code);
        promise->finish();
    };
    QObject::connect(dialog, &QDialog::finished, dialog, settle);
    QObject::connect(dialog, &QObject::destroyed, [settle] { settle(QDialog::Rejected); });
    co_return co_await outcome;
}
