#pragma once
// Outcome of DatabaseReference::runTransaction.

#include <QVariant>

struct DatabaseTransactionResult {
    // The update's value was written (false: the update aborted).
    bool committed = false;
    // The node as the transaction left it: the value written, or the one the update aborted on.
    QVariant snapshot;
};
