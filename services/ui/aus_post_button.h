// The client editor's "Australia Post" button: the checks of the agency's identification and
// of an individual client, the move of an old-format client to the structured name and
// address (the user then completes the fields and presses again), the address confirmation
// and the form.
#pragma once

#include "platform/mfc/cstring.h"

class COtherCompanyViewEdit;

namespace services {

// An old-format address line read as suburb, state and postcode: the last four characters as
// a postcode above 0, then a state at the end ("WA", "W A", "SA", "S A", "NSW", "N S W",
// "VIC", "TAS", "QLD"), the rest as the suburb. False, nothing set, without the postcode;
// true with the postcode alone when no state follows.
bool SplitOldFormatLine(const CString& line, CString& suburb, CString& state, CString& postcode);

void OnAustPostButton(COtherCompanyViewEdit& editor);

extern const char* const kNoAusPostIdMessage;
extern const char* const kNotIndividualMessage;
extern const char* const kNewFormatNeededMessage;
extern const char* const kAusPostDetailsMissingMessage;

}  // namespace services
