// The demo office's letter templates: see demo_letters.h. Written for the demo office in
// plain office English; an office replaces them with its own.
#include "shell/startup/demo_letters.h"

namespace shell {

namespace {

// The letterhead: a template that includes it is a letter (letter margins and font), one
// without it a draft.
constexpr const char kLetterhead[] =
    "[CENTRE][B]Demo Settlements[b]\n"
    "[CENTRE]1 St Georges Tce, Perth WA 6000[LINE]Telephone 08 9000 0000\n"
    "\n";

// The `{TOP}` line pulls in the letterhead, which DemoLetters lists under the file name
// `{TOP}.txt`; renaming one means renaming the other in every template. The names between tildes
// are filled in at the merge, here the V names for the seller being addressed and the P names for
// the buyer. The compiler joins adjacent literals, so a piece without a closing \n runs on into
// the next one and needs its trailing space, as after `~PNAME~. `.
constexpr const char kSellerStatement[] =
    "{TOP}\n"
    "~DATE~\n"
    "\n"
    "~VNAME~\n"
    "~VAD1~\n"
    "~VAD2~ ~VAD3~\n"
    "\n"
    "Our reference: ~ACCOUNT~\n"
    "\n"
    "~VSAL~,\n"
    "\n"
    "[B]Settlement statement: ~PADD1~ ~PADD2~[b]\n"
    "\n"
    "We enclose the settlement statement for your sale of the property above to ~PNAME~. "
    "Settlement is due on ~PSETDATE~.\n"
    "\n"
    "Sale price:[TAB]$~NPPRICE~\n"
    "Deposit:[TAB]$~NPDEP~\n"
    "Our settlement fee:[TAB]$~NVFEES~\n"
    "\n"
    "Please check the figures and call us if anything is not as you expect.\n"
    "\n"
    "Yours faithfully\n"
    "\n"
    "~CONVEY~\n";

// Mirrors the seller's statement with the parties exchanged: the P names form the address and
// greeting, and the fee is `~NPFEES~` instead of `~NVFEES~`. Duty and the registration fee appear
// only here, as costs of the buyer.
constexpr const char kBuyerStatement[] =
    "{TOP}\n"
    "~DATE~\n"
    "\n"
    "~PNAME~\n"
    "~PAD1~\n"
    "~PAD2~ ~PAD3~\n"
    "\n"
    "Our reference: ~ACCOUNT~\n"
    "\n"
    "~PSAL~,\n"
    "\n"
    "[B]Settlement statement: ~PADD1~ ~PADD2~[b]\n"
    "\n"
    "We enclose the settlement statement for your purchase of the property above from ~VNAME~. "
    "Settlement is due on ~PSETDATE~.\n"
    "\n"
    "Purchase price:[TAB]$~NPPRICE~\n"
    "Deposit:[TAB]$~NPDEP~\n"
    "Transfer duty:[TAB]$~NPSTAMP~\n"
    "Transfer registration fee:[TAB]$~NTRANSFER~\n"
    "Our settlement fee:[TAB]$~NPFEES~\n"
    "\n"
    "We will tell you the amount to bring to settlement once the lender's figures are known.\n"
    "\n"
    "Yours faithfully\n"
    "\n"
    "~CONVEY~\n";

// The reader is neither party, so the letter names both buyer and seller and uses a fixed greeting
// instead of a greeting field. `[LINE]` keeps the two names in one paragraph, where \n would end
// the source line.
constexpr const char kBuyersAgentStatement[] =
    "{TOP}\n"
    "~DATE~\n"
    "\n"
    "~PRENAME~\n"
    "~PREAD1~\n"
    "~PRESUB~ ~PREPC~\n"
    "\n"
    "Our reference: ~ACCOUNT~\n"
    "\n"
    "Dear Sir or Madam,\n"
    "\n"
    "[B]Settlement statement: ~PADD1~ ~PADD2~[b]\n"
    "\n"
    "Buyer: ~PNAME~[LINE]Seller: ~VNAME~\n"
    "\n"
    "We enclose the settlement statement for the sale above. The price is $~NPPRICE~ and "
    "settlement is due on ~PSETDATE~.\n"
    "\n"
    "Yours faithfully\n"
    "\n"
    "~CONVEY~\n";

// The lender is addressed by name alone, with no address lines and no greeting. The text refers to
// attached directions, so the letter does not carry the cheque amounts itself.
constexpr const char kLenderChequeSplit[] =
    "{TOP}\n"
    "~DATE~\n"
    "\n"
    "~FHNAME~\n"
    "\n"
    "Our reference: ~ACCOUNT~\n"
    "\n"
    "[B]Cheque directions for settlement: ~PADD1~ ~PADD2~[b]\n"
    "\n"
    "Borrower: ~PNAME~[LINE]Settlement date: ~PSETDATE~\n"
    "\n"
    "Please draw the settlement cheques as set out in the attached directions. The price of "
    "the property is $~NPPRICE~.\n"
    "\n"
    "Yours faithfully\n"
    "\n"
    "~CONVEY~\n";

// Unlike the lender's letter, this one asks for cheque directions instead of giving them, and so
// it names both parties to identify the matter.
constexpr const char kAgentChequeSplit[] =
    "{TOP}\n"
    "~DATE~\n"
    "\n"
    "~SANAME~\n"
    "~SAAD1~\n"
    "~SASUB~ ~SAPC~\n"
    "\n"
    "Our reference: ~ACCOUNT~\n"
    "\n"
    "Dear Colleague,\n"
    "\n"
    "[B]Cheque directions for settlement: ~PADD1~ ~PADD2~[b]\n"
    "\n"
    "Seller: ~VNAME~[LINE]Buyer: ~PNAME~[LINE]Settlement date: ~PSETDATE~\n"
    "\n"
    "Please let us have your cheque directions for this settlement, which is for a price of "
    "$~NPPRICE~.\n"
    "\n"
    "Yours faithfully\n"
    "\n"
    "~CONVEY~\n";

// The body is left as blank lines between the heading and the closing, for the office to write its
// own text there. Address, reference and greeting are already merged.
constexpr const char kSellerGeneral[] =
    "{TOP}\n"
    "~DATE~\n"
    "\n"
    "~VNAME~\n"
    "~VAD1~\n"
    "~VAD2~ ~VAD3~\n"
    "\n"
    "Our reference: ~ACCOUNT~\n"
    "\n"
    "~VSAL~,\n"
    "\n"
    "[B]Your sale of ~PADD1~ ~PADD2~[b]\n"
    "\n"
    "\n"
    "\n"
    "Yours faithfully\n"
    "\n"
    "~CONVEY~\n";

// The same empty frame as the seller's general letter, with the P names in the address and
// greeting and "purchase" in the heading.
constexpr const char kBuyerGeneral[] =
    "{TOP}\n"
    "~DATE~\n"
    "\n"
    "~PNAME~\n"
    "~PAD1~\n"
    "~PAD2~ ~PAD3~\n"
    "\n"
    "Our reference: ~ACCOUNT~\n"
    "\n"
    "~PSAL~,\n"
    "\n"
    "[B]Your purchase of ~PADD1~ ~PADD2~[b]\n"
    "\n"
    "\n"
    "\n"
    "Yours faithfully\n"
    "\n"
    "~CONVEY~\n";

// Addressed to the buyer only, so it does not suit money received from a seller. The amount is not
// mentioned, since the letter refers to the enclosed receipt for it.
constexpr const char kReceiptCover[] =
    "{TOP}\n"
    "~DATE~\n"
    "\n"
    "~PNAME~\n"
    "~PAD1~\n"
    "~PAD2~ ~PAD3~\n"
    "\n"
    "Our reference: ~ACCOUNT~\n"
    "\n"
    "~PSAL~,\n"
    "\n"
    "[B]Receipt: ~PADD1~ ~PADD2~[b]\n"
    "\n"
    "Thank you for your payment. Our trust account receipt is enclosed. The money is held in "
    "trust for the settlement of the property above, due on ~PSETDATE~.\n"
    "\n"
    "Yours faithfully\n"
    "\n"
    "~CONVEY~\n";

}  // namespace

// The list is built on the first call and lives until the program ends, as do the texts its
// pointers refer to, so callers may keep the reference. Readers must test for null: the letterhead
// has neither a setup field nor a list name, and the last three letters have no setup field. The
// numbers 1 to 8 are distinct among the listed letters, while 0 belongs to the letterhead, which
// is not listed.
const std::vector<DemoLetter>& DemoLetters() {
    static const std::vector<DemoLetter> letters = {
        {"{TOP}.txt", nullptr, nullptr, 0, kLetterhead},
        {"(STATV1) Statement To Vendor.txt", "SELL_STAT", "Statement To Seller", 1, kSellerStatement},
        {"(STATP1) Statement To Purchaser.txt", "BUY_STAT", "Statement To Buyer", 2, kBuyerStatement},
        {"(STATPS2) Statement To Purchasers Agent.txt", "AGENTSTAT", "Statement To Buyers Agent", 3,
         kBuyersAgentStatement},
        {"(FAXSPLIT) Cheque Split To Lender.txt", "LENDSPLIT", "Cheque Split To Lender", 4, kLenderChequeSplit},
        {"(FAXS2) Cheque Split To Other Settlement Agent.txt", "AGENTSPLIT", "Cheque Split To Settlement Agent", 5,
         kAgentChequeSplit},
        {"(GENV) General Letter To Seller.txt", nullptr, "General Letter To Seller", 6, kSellerGeneral},
        {"(GENP) General Letter To Buyer.txt", nullptr, "General Letter To Buyer", 7, kBuyerGeneral},
        {"(RECCOV) Receipt Covering Letter.txt", nullptr, "Receipt Covering Letter", 8, kReceiptCover},
    };
    return letters;
}

}  // namespace shell
