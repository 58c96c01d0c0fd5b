// Reference numbers of settlement files: the next number of the installation's layout, the
// reference a new file gets when it is written, and the two payment (BPAY) reference
// numbers made from a reference. The layouts and masks are core/reference_settings.h.
//
// Every table is opened by the caller: props (31) with its REFNUM index (11) selected,
// ledgers (43) with its REFNUM index (24) selected, and setup (15). A reference is taken
// when a record with it is not marked deleted; the probe that makes a number unique asks
// the ledgers, which every file has.
#pragma once

#include "core/reference_settings.h"
#include "platform/mfc/cstring.h"

struct DATA4;

// The next reference of the layout, or `requested` when neither props nor ledgers know it
// (nothing requested: the layout's proposal). Empty for the layouts that allocate on save.
// `counter` is the caller's number (normally 0), the start of the layouts that count on
// their own; on return it holds the number of the reference given. Reads NEXTREFNUM of
// the setup table's first record, writes nothing and cannot fail.
CString NextReferenceNumber(const ReferenceSettings& settings, DATA4* props, DATA4* ledgers, DATA4* setup,
                            const CString& requested, int& counter);

// The reference of a new file, inside the new-file transaction with props, ledgers and
// setup locked. `entered` passed the new-file checks. Sets NEXTREFNUM where the layout
// keeps a counter and flushes the setup record, so a rollback takes it back too.
struct ReferenceAllocation {
    CString reference;
    // "PLEASE NOTE: ..." when the reference differs from the one entered, else "".
    CString note;
    // 0, or the engine's code when the setup record could not be written.
    int error = 0;
};
ReferenceAllocation AllocateReferenceNumber(const ReferenceSettings& settings, DATA4* props, DATA4* ledgers,
                                            DATA4* setup, const CString& entered);

// The text shown after the commit when another workstation took the entered number: each
// two blanks in a row become one, in a single pass from the left.
CString ReferenceChangedNote(const CString& newReference, const CString& entered);

// The payment references of a file: "9" and "3", each followed by the reference's digits
// and a check digit (weights 2, 1, 2, ... from the left, the prefix weighing 2).
void MakeBpayReferences(const CString& reference, CString& first, CString& second);

// What NEXTREFNUM holds after `reference` was given out other than by the new-file sheet:
// the year-and-number counter of the layouts that keep one ("%02d%07d"), else the reference
// without leading blanks.
CString NextRefNumValue(const ReferenceSettings& settings, const CString& reference);
