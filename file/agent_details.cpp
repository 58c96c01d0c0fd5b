// The agents of a settlement file: see agent_details.h.
#include "file/agent_details.h"

#include "core/date_text.h"
#include "core/office_settings.h"
#include "core/record_fields.h"
#include "core/settlement_doc.h"
#include "core/table_access.h"
#include "core/table_catalog.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "file/calc_services.h"
#include "platform/xbase/xbase.h"

#include <cstdlib>

namespace file {

const char kStampDutyTaskRefused[] =
    "Could not add Stamp Duty Assessment in Daily Agenda.\nPlease insert via the Daily Agenda.";
const char kAgentDetailsInUse[] =
    "The Agent Details of this file are in use by another user and have not been saved.\nPlease try again in a moment.";

namespace {

constexpr int kPropsIndex = 11;
constexpr int kCondsIndex = 10;
constexpr int kAgendaIndexes[] = {21, 23, 22};
constexpr int kDaysWithoutSettings = 55;

// CodeBase keeps an error code until it is reset, and many of its calls refuse to work meanwhile.
// The failure paths here therefore clear it before they return.
void ClearError(CSettlementDoc& doc) {
    if (doc.m_engine) error4set(doc.m_engine, 0);
}

// On success the table stays open in the caller's handle, positioned on the current file's record.
// On failure the engine's error is left for the caller to clear.
bool OnFileRecord(CSettlementDoc& doc, TableHandle& table, int number, int indexRow) {
    if (OpenTable(doc, table.Slot(), number, 0) != 1) return false;
    INDEX4* index = nullptr;
    return OpenIndex(doc, table.get(), &index, indexRow) == 1 && d4seek(table.get(), doc.GetCurrentRefNumKey()) == 0;
}

void ReadSide(DATA4* t, const char* prefix, AgentSide& s) {
    // The prefix picks the side: "V_" for the seller and "P_" for the buyer, so REALPERC becomes
    // V_REALPERC or P_REALPERC.
    auto name = [prefix](const char* field) { return CString(prefix) + field; };
    s.commission = FieldInt(t, name("REALPERC"));
    s.realReference = TrimBoth(FieldText(t, name("REALREFN")));
    s.settlementReference = TrimBoth(FieldText(t, name("SETTREFN")));
    s.repCode = FieldTextTrimmed(t, name("REALCODE"));
    s.repName = FieldTextTrimmed(t, name("REALNAME"));
    s.agencyCode = FieldTextTrimmed(t, name("REALCOMP"));
    s.conveyancer = FieldTextTrimmed(t, name("SETTNAME"));
    s.settlementCode = FieldTextTrimmed(t, name("SETTCOMP"));
    s.email = FieldTextTrimmed(t, name("EMAIL"));
    s.mobile = FieldTextTrimmed(t, name("MOBILE"));
}

// The side's fields after the commission share, in the stored order.
void WriteSideRest(DATA4* t, const char* prefix, const AgentSide& s) {
    auto name = [prefix](const char* field) { return CString(prefix) + field; };
    SetFieldText(t, name("REALCOMP"), s.agencyCode);
    SetFieldText(t, name("REALNAME"), s.repName);
    SetFieldText(t, name("REALREFN"), s.realReference);
    SetFieldText(t, name("REALCODE"), s.repCode);
    SetFieldText(t, name("SETTNAME"), s.conveyancer);
    SetFieldText(t, name("SETTCOMP"), s.settlementCode);
    SetFieldText(t, name("SETTREFN"), s.settlementReference);
    SetFieldText(t, name("EMAIL"), s.email);
    SetFieldText(t, name("MOBILE"), s.mobile);
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long DaysFromCivil(int y, int m, int d) {
    // January and February count as the last months of the year before, which puts the leap day at
    // the end of the counted year.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Day of the year counted from 1 March, which is 0; 1 January is 306.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days. For 1 January 1970 the era is 4 and `doe` 135080, so
    // 584388 + 135080 - 719468 gives 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d) {
    z += 719468;
    // The correction for negative values makes the division round down, so `doe` stays within 0 to
    // 146096.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    // `mp` counts from March as 0, so 10 and 11 become January and February; the next line gives
    // these two their calendar year back.
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

// Appends the stamp duty task under the agenda's lock; false when the agenda is not there.
bool AddStampDutyTask(CSettlementDoc& doc, const CString& contractDate, int days, const CString& conveyancer) {
    TableHandle agenda;
    bool open = OpenTable(doc, agenda.Slot(), kAgendaTable, 0) == 1;
    // CodeBase updates only the indexes that are open when a record is written, so all of them are
    // opened before the append. After a failure `open` stays false and the rest are skipped.
    for (int row : kAgendaIndexes) {
        INDEX4* index = nullptr;
        open = open && OpenIndex(doc, agenda.get(), &index, row) == 1;
    }
    DATA4* t = agenda.get();
    if (!open || d4lockAll(t) != 0) {
        ClearError(doc);
        return false;
    }
    const CString due = AddCalendarDays(contractDate, days);
    bool added = false;
    if (AppendStartChecked(t, 0) == 0) {
        // The append starts with whatever the record buffer held, so it is blanked before the
        // task's fields are set.
        d4blank(t);
        SetFieldText(t, "REFNUM", doc.GetCurrentRefNumKey());
        SetFieldText(t, "DATE", due);
        SetFieldText(t, "MODE", "4");
        SetFieldText(t, "STATUS", "");
        SetFieldText(t, "MODENOTE", "Stamp Duty Assessment due on " + DbfDateToText(due));
        SetFieldText(t, "CONVEY", conveyancer);
        char today[9] = {};
        date4today(today);
        // The date is eight characters, "CCYYMMDD", and the length is given so that exactly these
        // are taken.
        SetFieldText(t, "STRTDATE", CString(today, 8));
        added = AppendRecordChecked(t) == 0;
    }
    // The task is written at the unlock of the agenda.
    if (UnlockAfterWrite(t, !added) != 0) added = false;
    ClearError(doc);
    return true;
}

}  // namespace

// Reads without a lock. When the file's record is not found, `details` keeps what the caller had
// in it.
bool LoadAgentDetails(CSettlementDoc& doc, AgentDetails& details) {
    TableHandle props;
    if (!OnFileRecord(doc, props, kPropsTable, kPropsIndex)) {
        ClearError(doc);
        return false;
    }
    DATA4* t = props.get();
    ReadSide(t, "V_", details.seller);
    ReadSide(t, "P_", details.buyer);
    details.subAgent = FieldTextTrimmed(t, "SUB_AGENT");
    details.subCompany = FieldTextTrimmed(t, "SUB_COMP");
    details.subContact = FieldTextTrimmed(t, "SUB_CONTAC");
    return true;
}

CString ActingForCode(const CString& firmCode, const CString& buyerSettlement, const CString& sellerSettlement) {
    const CString firm = TrimBoth(firmCode);
    const bool buyer = firm == TrimBoth(buyerSettlement);
    const bool seller = firm == TrimBoth(sellerSettlement);
    // Both must be tested first, or a firm acting for buyer and seller would be stored as "P". The
    // codes are trimmed on both sides, so padding does not matter, but case does.
    if (buyer && seller) return "B";
    if (buyer) return "P";
    if (seller) return "V";
    return " ";
}

// "40" gives 60; an empty text reads as 0 and gives 100.
int OtherCommission(const CString& shown) { return 100 - std::atoi(TrimBoth(shown)); }

CString AddCalendarDays(const CString& stored, int days) {
    const CString s = TrimBoth(stored);
    // Anything but eight characters forming a date gives "", so the parts below are known to be
    // digits of a real date.
    if (s.GetLength() != 8 || DbfDateToTime(s) == 0) return "";
    int y = std::atoi(s.Left(4)), m = std::atoi(s.Mid(4, 2)), d = std::atoi(s.Mid(6, 2));
    // Going through the day number carries over month ends and leap days: "20240131" and 30 days
    // give "20240301". The inner call is finished before y, m and d are overwritten.
    CivilFromDays(DaysFromCivil(y, m, d) + days, y, m, d);
    CString out;
    out.Format("%04d%02d%02d", y, m, d);
    return out;
}

// The order matters: both records are found before anything is locked, the props record is written
// and unlocked, the settlement is recalculated, and only then does the agenda get its task. A
// refused task therefore does not undo the saved details.
AgentSaveResult SaveAgentDetails(CSettlementDoc& doc, const AgentDetails& details) {
    AgentSaveResult result;
    TableHandle props, conds;
    if (!OnFileRecord(doc, props, kPropsTable, kPropsIndex) || !OnFileRecord(doc, conds, kCondsTable, kCondsIndex)) {
        ClearError(doc);
        return result;
    }
    DATA4* p = props.get();
    // Read now because the task needs it after `props` has been closed.
    const CString conveyancer = FieldTextTrimmed(p, "CONVEY");
    // Locks only this file's record, and does so before the first field is set.
    if (d4lock(p, d4recNo(p)) != 0) {
        ClearError(doc);
        ShowMessageBox(kAgentDetailsInUse, MB_OK | MB_ICONEXCLAMATION);
        result.outcome = AgentSave::Locked;
        return result;
    }
    SetFieldInt(p, "V_REALPERC", details.seller.commission);
    WriteSideRest(p, "V_", details.seller);
    SetFieldInt(p, "P_REALPERC", details.buyer.commission);

    // The stored code has to be read before WriteSideRest puts the new one over it; that is why
    // the buyer's commission is written apart from the rest.
    CString stored = FieldTextTrimmed(p, "P_SETTCOMP");
    stored.MakeUpper();
    const CString contractDate = FieldTextTrimmed(conds.get(), "DATECONT");
    const CString cancelled = FieldTextTrimmed(conds.get(), "DATECANC");
    // Due only when the buyer's settlement code changes to the firm's own, with a contract date
    // and no cancellation date. Saving again finds the firm's code already stored and adds no
    // second task.
    result.taskDue = !contractDate.IsEmpty() && cancelled.IsEmpty() && details.buyer.settlementCode != stored &&
                     details.buyer.settlementCode == doc.GetFirmCode(false);

    WriteSideRest(p, "P_", details.buyer);
    CString subAgent = details.subAgent;
    subAgent.TrimRight();
    SetFieldText(p, "SUB_AGENT", subAgent);
    SetFieldText(p, "SUB_COMP", details.subCompany);
    SetFieldText(p, "SUB_CONTAC", details.subContact);
    SetFieldText(p, "ACTINGFOR",
                 ActingForCode(doc.GetFirmCode(false), details.buyer.settlementCode, details.seller.settlementCode));
    // The record is written at its unlock: a write that fails leaves it as it was.
    if (UnlockAfterWrite(p) != 0) {
        ClearError(doc);
        result.outcome = AgentSave::Failed;
        return result;
    }
    ClearError(doc);
    // Works on the two open records, so it has to run before they are closed.
    RecalculateSettlement(doc, 0, p, conds.get(), nullptr, 0);
    props.Close();
    conds.Close();
    result.outcome = AgentSave::Saved;

    if (!result.taskDue) return result;
    OfficeSettingsRecord settings;
    // The fallback applies only when the office settings cannot be read; a stored 0 is used as it
    // is.
    const int days = settings.Read(doc) ? settings.Integer("RateSDDy") : kDaysWithoutSettings;
    ClearError(doc);
    // A number of days below 1 means no task: the details stay saved and no message appears.
    if (days < 1) return result;
    result.taskAdded = AddStampDutyTask(doc, contractDate, days, conveyancer);
    if (!result.taskAdded) ShowMessageBox(kStampDutyTaskRefused);
    return result;
}

}  // namespace file
