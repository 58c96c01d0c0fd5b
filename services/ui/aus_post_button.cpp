// The client editor's "Australia Post" button: see aus_post_button.h.
#include "services/ui/aus_post_button.h"

#include "core/settlement_doc.h"
#include "core/text_helpers.h"
#include "core/user_message.h"
#include "parties/ui/company_view_edit.h"
#include "parties/party_services.h"
#include "services/ui/aus_post_form.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace services {

namespace {

using E = COtherCompanyViewEdit;

CString Box(E& e, int id) {
    CString text;
    e.GetDlgItemText(id, text);
    return text;
}

bool EndsWith(const CString& text, const char* tail) {
    const int n = int(std::strlen(tail));
    return text.GetLength() >= n && text.Right(n) == tail;
}

}  // namespace

const char* const kNoAusPostIdMessage =
    "You do not have a valid Australia Post Identification so you cannot use this facility";
const char* const kNotIndividualMessage = "Australia Post ID Forms can only be generated for individuals";
const char* const kNewFormatNeededMessage =
    "The Australia Post Identification requires new client format for some fields.\nPlease complete the fields above";
const char* const kAusPostDetailsMissingMessage =
    "Please make sure the persons Surname, Given Names, Address and Post Code have all been filled in.";

// Works from the end of the line: the last four characters must convert to a number above zero,
// then a state tail is looked for in what remains. "PERTH WA 6000" gives postcode "6000", state
// "WA" and suburb "PERTH". True promises only a postcode: when no tail matches, suburb and state
// keep the caller's values.
bool SplitOldFormatLine(const CString& line, CString& suburb, CString& state, CString& postcode) {
    CString text = TrimTrailing(line);
    if (text.GetLength() < 4 || std::atoi(text.Right(4)) <= 0) return false;
    postcode = TrimBoth(text.Right(4));
    text = TrimTrailing(text.Left(text.GetLength() - 4));
    struct Tail {
        const char* text;
        const char* state;
        int cut;
    };
    // The cut is the number of characters dropped from the end. For "WA" and "SA" it is one more
    // than the tail, taking the separator before it: "PERTH WA" loses 3 of 8 characters.
    static const Tail kTails[] = {{"WA", "WA", 3},   {"W A", "WA", 3},   {"SA", "SA", 3},   {"S A", "SA", 3},
                                  {"NSW", "NSW", 3}, {"N S W", "NSW", 5}, {"VIC", "VIC", 3}, {"TAS", "TAS", 3},
                                  {"QLD", "QLD", 3}};
    bool found = false;
    for (const Tail& t : kTails) {
        if (!EndsWith(text, t.text)) continue;
        // A line holding only "WA" would give a length of -1, so it is held at 0 and the suburb
        // comes out empty.
        text = TrimTrailing(text.Left(std::max(0, text.GetLength() - t.cut)));
        state = t.state;
        found = true;
    }
    if (found) {
        CString rest = text;
        rest.TrimLeft();
        suburb = rest;
    }
    return true;
}

// An old-format client takes two presses: the first spreads the old texts over the new fields and
// returns so the user can complete them, the second finds structuredAddress set and goes on to the
// form.
void OnAustPostButton(E& e) {
    CSettlementDoc* doc = GetSettlementDoc();
    if (!doc) return;
    if (!ValidAusPostIdentification(doc->GetAustPostSetting())) {
        ShowMessageBox(kNoAusPostIdMessage, MB_OK);
        return;
    }
    if (e.IsDlgButtonChecked(E::IDC_IS_INDIVIDUAL) != BST_CHECKED) {
        ShowMessageBox(kNotIndividualMessage, MB_OK);
        return;
    }
    if (!e.values.structuredAddress) {
        ShowMessageBox(kNewFormatNeededMessage, MB_OK);
        e.values.structuredAddress = true;
        if (CWnd* poBox = e.GetDlgItem(E::IDC_PO_BOX)) poBox->ShowWindow(SW_SHOW);
        const CString name = Box(e, E::IDC_NAME);
        const int comma = name.Find(',');
        // "Smith, John" becomes surname "Smith" and given names "John"; a name without a comma
        // leaves both fields as they were.
        if (comma >= 0) {
            CString given = name.Mid(comma + 1);
            given.TrimLeft();
            e.SetDlgItemText(E::IDC_SURNAME, name.Left(comma));
            e.SetDlgItemText(E::IDC_GIVEN, given);
        }
        // All three lines are read before IDC_POSTAL3 is overwritten with the joined address
        // below.
        const CString lines[3] = {Box(e, E::IDC_POSTAL1), Box(e, E::IDC_POSTAL2), Box(e, E::IDC_POSTAL3)};
        const CString& last = !TrimBoth(lines[2]).IsEmpty() ? lines[2] : lines[1];
        CString suburb, state, postcode;
        if (SplitOldFormatLine(last, suburb, state, postcode)) {
            e.SetDlgItemText(E::IDC_POSTCODE, postcode);
            // An empty state means no state tail was recognised, so the postcode alone is filled
            // in.
            if (!state.IsEmpty()) {
                e.SetDlgItemText(E::IDC_STATE, state);
                e.SetDlgItemText(E::IDC_SUBURB, suburb);
                e.SetDlgItemText(E::IDC_COUNTRY, "Australia");
            }
        }
        // Empty second or third lines add no comma: "12 High St", "" and "PERTH WA 6000" give "12
        // High St, PERTH WA 6000".
        CString joined = lines[0];
        if (!lines[1].IsEmpty()) joined += ", " + lines[1];
        if (!lines[2].IsEmpty()) joined += ", " + lines[2];
        e.SetDlgItemText(E::IDC_POSTAL3, joined);
        e.OnIsIndividual();
        CString first = lines[0];
        first.MakeUpper();
        if (first.Left(6) == "PO BOX" || first.Left(7) == "P O BOX") {
            e.CheckDlgButton(E::IDC_PO_BOX, BST_CHECKED);
            e.OnPoBoxAddress();
        } else if (CWnd* street = e.GetDlgItem(E::IDC_STREET_NUM)) {
            street->SetFocus();
        }
        return;
    }

    parties::AustPostClient client;
    client.title = TrimBoth(Box(e, E::IDC_TITLE));
    client.surname = TrimBoth(Box(e, E::IDC_SURNAME));
    client.givenNames = TrimBoth(Box(e, E::IDC_GIVEN));
    client.dateOfBirth = e.m_dob.GetDate();
    CString phone = Box(e, E::IDC_MOBILE);
    phone.Remove(' ');
    // The mobile number wins; the other telephone is used only when nothing but blanks was entered
    // for it.
    if (phone.IsEmpty()) {
        phone = Box(e, E::IDC_TEL);
        phone.Remove(' ');
    }
    client.phone = phone;
    const CString suburb = TrimBoth(Box(e, E::IDC_SUBURB)), postcode = TrimBoth(Box(e, E::IDC_POSTCODE));
    // Title, date of birth and phone may be missing without stopping the form.
    if (client.surname.IsEmpty() || client.givenNames.IsEmpty() || suburb.IsEmpty() || postcode.IsEmpty()) {
        ShowMessageBox(kAusPostDetailsMissingMessage, MB_OK);
        return;
    }
    client.code = TrimBoth(Box(e, E::IDC_CODE));
    if (client.code.IsEmpty()) {
        // Saved first by the list, which then makes the form.
        e.AusPostOnSave = true;
        e.ConfirmAndClose();
        return;
    }
    parties::AustPostAddress address = parties::ProposeAustPostAddress(*doc);
    const parties::PartyServices& services = parties::GetPartyServices();
    // An unset confirmation hook ends the request just as a refusal does, so no form is made from
    // an unconfirmed address.
    if (!services.confirmAustPostAddress || !services.confirmAustPostAddress(&e, address)) return;
    CreateAusPostIdForm(*doc, client, address);
}

}  // namespace services
