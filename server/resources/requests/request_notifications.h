#pragma once

#include <QString>

// The "approval" notifications of the credit process, stored for their
// recipients in the write's own transaction. Whoever made the move is not
// told about it.
namespace server {

class Caller;
class Transaction;

struct RequestNotice
{
    QString requestId;
    QString code;
    QString clientName;
};

// A request entered committee: every active analyst and manager.
void notifyCommittee(Transaction &tx, const Caller &actor, const RequestNotice &request);
// A request was approved or rejected: its creator.
void notifyDecision(Transaction &tx, const Caller &actor, const RequestNotice &request, const QString &creatorUserId,
                    bool approved, const QString &reason);

} // namespace server
