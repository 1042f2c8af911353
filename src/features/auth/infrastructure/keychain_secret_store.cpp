/*
 * Wraps the keyring library's read, write and delete jobs as coroutines. Each operation builds a
 * job, sets its key, hands it to `run`, which starts it and waits for its end, and then judges the
 * error the job carries. A missing entry is an ordinary result for reads and removals; other
 * errors leave as SecretStoreFailure, except in the availability probe, which answers false.
 */
#include "features/auth/infrastructure/keychain_secret_store.h"

#include <QCoroSignal>
#include <memory>
#include <qt6keychain/keychain.h>

namespace {

// Jobs are owned here, not left to delete themselves, so that nothing is read
// from a job that is already gone.
template<typename JobType>
QCoro::Task<std::unique_ptr<JobType>> run(std::unique_ptr<JobType> job)
{
    // Without this the job would delete itself after finishing and the unique_ptr would delete it
    // a second time.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    co_return job;
}

SecretStoreFailure failureOf(const QKeychain::Job &job)
{
    // No details are passed, so isInvalidOwnerEdit has only the code and the message to go by.
    return SecretStoreFailure(QString::number(int(job.error())), job.errorString());
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecretStore::read(QString key)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    job->setKey(key);
    // Ownership moves into `run` and comes back with the finished job; `job` is empty during the
    // wait.
    job = co_await run(std::move(job));
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw failureOf(*job);
    co_return job->textData();
}

QCoro::Task<> KeychainSecretStore::write(QString key, QString value)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(m_service);
    job->setKey(key);
    job->setTextData(value);
    job = co_await run(std::move(job));
    if (job->error() != QKeychain::NoError)
        throw failureOf(*job);
}

QCoro::Task<> KeychainSecretStore::remove(QString key)
{
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    job->setKey(key);
    job = co_await run(std::move(job));
    if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
        co_return;
    // The invalid-owner answer ends the removal quietly; what is thrown here is a real failure.
    const SecretStoreFailure failure = failureOf(*job);
    if (!isInvalidOwnerEdit(failure))
        throw failure;
}

QCoro::Task<bool> KeychainSecretStore::isAvailable(QString service)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(service);
    job->setKey(QStringLiteral("orbalend.keyring-probe"));
    job = co_await run(std::move(job));
    co_return job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
}
