// The dialogs of later folders that the third-party editor and list open: the address
// splitter of the settlement-file folder, and the identity verification and Australia Post
// forms of the outside services. Those folders install them at start (as the reference
// box's chooser is installed); until then the buttons that open them do nothing beyond
// this folder's own messages.
#pragma once

#include "platform/mfc/cstring.h"
#include "platform/mfc/ole_datetime.h"

#include <functional>

class CSettlementDoc;
class CWnd;
class COtherCompanyViewEdit;

namespace parties {

// What the address splitter makes of postal lines 1 to 3 and the name.
struct AddressParts {
    CString unitType, unitNumber, streetNumber, streetName, streetType;
    CString suburb, state, country, postcode;
    bool poBox = false;
    CString poBoxLine;
};
// True, with `parts` filled, when the splitter ended with OK.
using AddressSplitter =
    std::function<bool(CWnd* owner, const CString lines[3], const CString& name, AddressParts& parts)>;

// The client's identification: the dialog loads the client's documents, runs, and saves
// them when it ends with OK and reports a change.
using ClientIdentification =
    std::function<void(CWnd* owner, const CString& code, const CString& name, const CString& address)>;

// The editor's "Australia Post" button, given the editor (it may end it with OK after
// setting AusPostOnSave, or switch its layout through OnIsIndividual and OnPoBoxAddress).
using AustPostButton = std::function<void(COtherCompanyViewEdit& editor)>;

// The address the Australia Post form is for, as the confirmation dialog shows it.
struct AustPostAddress {
    CString address, suburb, state = "WA", postcode;
};
// The confirmation dialog: true, with the address as confirmed, for OK.
using AustPostConfirmation = std::function<bool(CWnd* owner, AustPostAddress& address)>;
// The address the form is proposed for: the current file's property record when it has a
// suburb and postcode, else the session's property summary split at its last blank.
AustPostAddress ProposeAustPostAddress(CSettlementDoc& doc);
// The client's Australia Post identity form.
struct AustPostClient {
    CString code, title, surname, givenNames;
    COleDateTime dateOfBirth;
    CString phone;
};
using AustPostForm = std::function<void(const AustPostClient& client, const AustPostAddress& address)>;

struct PartyServices {
    AddressSplitter splitAddress;
    ClientIdentification identifyClient;
    AustPostButton austPostButton;
    AustPostConfirmation confirmAustPostAddress;
    AustPostForm createAustPostForm;
};

// Replaces the services (an empty member uninstalls that one); returns the previous ones.
PartyServices SetPartyServices(PartyServices services);
const PartyServices& GetPartyServices();

}  // namespace parties
