// Letter generation. See letter_generation.h.
#include "letterdesk/letter_generation.h"

namespace letterdesk {

// The routes (Word, text template, saved document) come with the merge; until then a
// chosen file produces nothing.
void GenerateLetter(CLetterdeskSheet&, int, const CString&, int) {}

}  // namespace letterdesk
