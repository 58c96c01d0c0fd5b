// The agenda rules of a settlement file: when the Contract Details sheet is confirmed, the
// file's automatic tasks are rebuilt from the dates that changed. Each rule compares the
// sheet's new values with those still stored in conds; only a changed rule removes the
// file's rows of its own modes (of every status) and writes what the new values call for.
//
//   rule  modes  changed when                          writes when (never for a cancelled file,
//                                                      except rule 7)
//   1     0      DATESETT                              DATESETT set, DATEASET blank
//   2     2      FINDATE or SUBFINANCE                 FINDATE set, SUBFINANCE ticked
//   3     3      SALEDATE or SUBSALE                   SALEDATE set, SUBSALE ticked
//   4     4 F    DATECONT (only with a rates record)   DATECONT set, RateSDDy > 0, not StampPaid,
//                                                      acting "P" or "B"; F also RateLDay > 0
//   5     5      WHITEANT or DATESETT                  DATESETT set, RateTCDy > 0, acting "B" or
//                                                      the termite letter
//   6     8      per condition n: SPECDATE n, SUBDAYS  SPECDATE n set; rows matched by SPECNUMBER
//                n against its loaded value, SUBSPEC n (blank is 1)
//   7     A      DEPDUEDATE or DEPDUEPAID              DEPDUEDATE set, DEPDUEPAID not ticked
//   8     H      DATESETT                              DATESETT set, acting "V" or "B", AGENDA1 > 0
//   9     I J    DATEASET                              DATEASET set; I with AGENDA2 > 0, J with
//                                                      AGENDA3 > 0
// New rows leave STRTDATE blank. A computed date from a date that does not convert is not
// written. Nothing is rolled back: a record lock refused leaves its row, a table lock refused
// skips the rule's new rows; either shows kAgendaUpdateError once, after every rule has run.
#pragma once

#include "core/settlement_doc.h"
#include "file/contract_record.h"
#include "platform/mfc/cstring.h"

#include <array>

struct DATA4;

namespace agenda {

// The message of an agenda left inaccurate: tables that did not open, rows that could not
// be removed, new rows skipped for a refused lock.
extern const char kAgendaUpdateError[];

// "%Y%m%d" of the reminder day for a due date given as dd/mm/yyyy: with days above 0 the
// later of the due date less the days and now (never before today); otherwise the due date.
// A date that does not convert gives today with days above 0, else "".
CString ReminderDate(int days, const CString& shownDate);

// The rules for the current file (CSettlementDoc::GetCurrentRefNumKey, GetActingCode), as
// file/agenda_services.h hands them over: the edited details, SUBDAYS1-10 as loaded, conds
// positioned on the file's stored record, the file's conveyancer for CONVEY.
void UpdateFileAgenda(CSettlementDoc& doc, const ContractDetailsRecord& edited, const std::array<int, 10>& loadedDays,
                      DATA4* conds, const CString& conveyancer);

}  // namespace agenda
