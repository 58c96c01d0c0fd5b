// The office of the adjustment dialog tests: the fee tests' office with the office settings
// the dialogs read (land tax threshold 300,000.00, improvement tax 0.14 %, GST code "G",
// "Buyer's Agent to Pay" on by default), the land tax scale "SettLtax" at 0.25 per 100 or part,
// the users table with ADMIN (this session) and USER2, and one file "2024/0012" acted for by
// the seller, adjusted on 31/12/2012 in the rating year 1/07/2012 to 30/06/2013.
#pragma once

#include "calc/tests/support/fees_office.h"

namespace calctest {

constexpr char kAdjustFile[] = "2024/0012";

class AdjustOffice : public feestest::FeesOffice {
public:
    AdjustOffice();
    bool Ready() const { return FeesOffice::Ready() && m_ready; }

    // The file, with further values for each record (later values of a field win).
    bool AddAdjustFile(const Values& props = {}, const Values& conds = {}, const Values& rates = {});
    // USER2 holds the file.
    bool HoldByUser2();
    CString UserFlag(const char* user);

private:
    bool m_ready = false;
};

}  // namespace calctest
