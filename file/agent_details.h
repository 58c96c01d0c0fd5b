// The agents of a settlement file, kept in its props record (31, index row 11): for each
// side the real estate agent (agency, rep, commission share, their reference) and the
// settlement agent (agency, conveyancer, reference, e-mail and mobile), and the sub agent.
// The load and the save of the Agent Details sheet, without windows. The save, in order:
//   1. props and conds (29, index row 10) on the file's records, else nothing;
//   2. the props record locked, else nothing written (AgentSave::Locked);
//   3. the seller's fields, then P_REALPERC;
//   4. whether a stamp duty task is due, from the stored P_SETTCOMP: the contract date set,
//      no cancellation date, the buyer's settlement agency changed and now the firm's code;
//   5. the buyer's fields and the sub agent;
//   6. ACTINGFOR by the two settlement agencies;
//   7. unlocked, then RecalculateSettlement at level 0 on the open props and conds;
//   8. when due, one agenda task (27, locked whole) "Stamp Duty Assessment due on %s", Mode
//      "4", dated the contract date plus RateSDDy calendar days (55 without settings, none
//      below 1).
#pragma once

#include "platform/mfc/cstring.h"

class CSettlementDoc;

namespace file {

struct AgentSide {
    int commission = 0;  // REALPERC
    CString realReference, repCode, repName, agencyCode;                         // REALREFN, REALCODE, REALNAME, REALCOMP
    CString settlementReference, conveyancer, settlementCode, email, mobile;   // SETTREFN, SETTNAME, SETTCOMP, EMAIL, MOBILE
};

struct AgentDetails {
    AgentSide seller;  // V_
    AgentSide buyer;   // P_
    CString subAgent, subCompany, subContact;  // SUB_AGENT, SUB_COMP, SUB_CONTAC
};

// The members from the current file's props record; false (members untouched) when the
// table, its index or the record is missing.
bool LoadAgentDetails(CSettlementDoc& doc, AgentDetails& details);

// "B" the firm is both settlement agencies, "P" the buyer's, "V" the seller's, else " ".
CString ActingForCode(const CString& firmCode, const CString& buyerSettlement, const CString& sellerSettlement);

// The other side's commission share: 100 minus this side's box read as a whole number.
int OtherCommission(const CString& shown);

// A stored "%Y%m%d" date plus whole calendar days, as "%Y%m%d"; "" for a date that is not one.
CString AddCalendarDays(const CString& stored, int days);

extern const char kStampDutyTaskRefused[];
extern const char kAgentDetailsInUse[];

// Failed: the record could not be written (its message, naming the cause, was shown).
enum class AgentSave { Saved, NotFound, Locked, Failed };
struct AgentSaveResult {
    AgentSave outcome = AgentSave::NotFound;
    bool taskDue = false;
    bool taskAdded = false;
};
// The save above. A refused props lock says kAgentDetailsInUse; an agenda that cannot be
// opened or locked says kStampDutyTaskRefused (the agents are saved all the same).
AgentSaveResult SaveAgentDetails(CSettlementDoc& doc, const AgentDetails& details);

}  // namespace file
