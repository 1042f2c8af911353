#include "server/auth/auth_handlers.h"
#include "server/auth/auth_request.h"
#include "server/storage/database.h"
#include "server/storage/utc_time.h"

namespace auth {

namespace {

Json messageJson(const OutboxMessage &message)
{
    return {
        {"id", message.id.toStdString()},
        {"recipient", message.recipient.toStdString()},
        {"sender_name", message.senderName.toStdString()},
        {"subject", message.subject.toStdString()},
        {"body", message.body.toStdString()},
        {"link", message.link.toStdString()},
        {"kind", message.kind.toStdString()},
        {"created_at", server::utcText(message.createdAt).toStdString()},
    };
}

} // namespace

// Reads mail addressed to anyone: it exists for automated tests only and,
// without the test flag, looks exactly like a route that is not there.
server::Answer handleOutbox(server::Request &request, const AuthServices &services)
{
    const AuthStore &store = services.store;
    if (!store.settings().testMode)
        throw server::NotFound("Cannot GET " + request.path());
    requireApiKey(request, store);
    const QString email = queryText(request, "email");
    const std::vector<OutboxMessage> messages = services.database.read([&](server::Transaction &tx) {
        return email.trimmed().isEmpty() ? store.outbox.all(tx) : store.outbox.forRecipient(tx, email);
    });
    Json list = Json::array();
    for (const OutboxMessage &message : messages)
        list.push_back(messageJson(message));
    return server::Answer::ok(list);
}

} // namespace auth
