// Setting the next transaction numbers (records 12, 13, 14, 16, 18 and 22 of the totals):
// the totals table is locked whole from the dialog's opening to its closing, so no posting
// can draw a number meanwhile; lowering the cheque or the manual cheque number needs the
// access code (CTrustChangePassword) unless the firm's variant UnguardedChequeNumbers is on.
#pragma once

#include "core/settlement_doc.h"

#include <functional>

struct DATA4;

namespace trust {

struct TransactionNumbers {
    long cheque = 0;        // record 12
    long receipt = 0;       // 13
    long journal = 0;       // 14
    long deposit = 0;       // 16
    long manualCheque = 0;  // 18
    long eft = 0;           // 22
};

extern const char kNumbersLockedMessage[];  // "Unable to modify Transaction Numbers as ..."

class TransactionNumbersSession {
public:
    explicit TransactionNumbersSession(CSettlementDoc& doc) : m_doc(doc) {}
    // Closes the totals, restores the engine's lock attempts and automatic unlocking.
    ~TransactionNumbersSession();
    TransactionNumbersSession(const TransactionNumbersSession&) = delete;
    TransactionNumbersSession& operator=(const TransactionNumbersSession&) = delete;

    enum class Opened { Locked, NotOpened, Refused };
    // Opens and locks the totals and reads the six numbers (all 0 unless Locked). Refused:
    // the lock message has been shown.
    Opened Open(TransactionNumbers& shown);
    bool Locked() const { return m_locked; }

    // OK: compares the entered numbers with the records read again, asks, and on the last
    // Yes writes them (AMOUNT only). A refused change puts the current number back into
    // `entered`. `accessCode` runs the access-code dialog and says whether it ended with OK.
    // Without the lock (the totals did not open) nothing is written.
    void Apply(TransactionNumbers& entered, const std::function<bool()>& accessCode);

private:
    bool HasUnprinted(int table);
    CSettlementDoc& m_doc;
    DATA4* m_totals = nullptr;
    bool m_prepared = false;
    bool m_locked = false;
    int m_savedAttempts = 0;
    int m_savedAutoUnlock = 1;
};

}  // namespace trust
