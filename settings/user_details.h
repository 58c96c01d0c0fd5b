// The user's own details: the name shown for a status letter and the rights word after the
// two document options are set.
#pragma once

#include "platform/mfc/cstring.h"

#include <cstdint>

// By letter, case counting ("u" is "Partial User", "U" "Full User"); "" for any other.
CString UserStatusName(const CString& status);

constexpr uint16_t kCloseAfterPrintingBit = 0x0004;
constexpr uint16_t kCloseBeforeMergingBit = 0x0008;
// The word with only the two document bits following the boxes.
uint16_t MergeDocumentOptions(uint16_t miscFlag, bool closeAfterPrinting, bool closeBeforeMerging);
