// The test office of the fee, duty and disbursement tests: the calculation's office with the
// contract record's sale figures, the localauthority table with its code index, and scale
// tables made to measure. Each scale a test makes charges amounts no other scale gives, so a
// wrong choice of scale shows in the figures.
#pragma once

#include "calc/tests/support/calc_office.h"

struct DATA4;

namespace feestest {

using calctest::Values;

constexpr int kLocalAuthority = 103;

class FeesOffice : public calctest::CalcOffice {
public:
    FeesOffice();
    bool Ready() const { return CalcOffice::Ready() && m_ready; }

    // A scale that charges `charge` for every amount (one band, nothing above), under the code.
    bool FixedScale(const CString& name, double charge, char taxCode = ' ');
    // A cumulative scale of `percent` per 100 or part of 100 on the whole amount.
    bool PercentScale(const CString& name, double percent, char taxCode = ' ');
    // A scale that charges `percent` up to `limit` and lies beyond itself above it (-1).
    bool CappedScale(const CString& name, double limit, double percent);
    // Writes STARTDATE ("YYYYMMDD") into a scale table made with mode '?'.
    bool SetScaleStartDate(const CString& name, const CString& stored);
    // Removes the table file (it no longer opens).
    bool RemoveTable(const CString& programPath);

    // Appends a local authority; DeleteAuthority marks the record with that code deleted.
    bool AddAuthority(const Values& values);
    bool DeleteAuthority(const CString& code);

    // The conds table on the session, positioned on the file's record (null when missing);
    // the caller closes it.
    DATA4* OpenConds(const CString& refNum);

private:
    bool m_ready = false;
};

}  // namespace feestest
