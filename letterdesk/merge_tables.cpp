// The tables a merge reads and the seller and buyer records of the catalogue. The order of
// both lists is part of their meaning: the letters library opens rows 0, 1, 5, 7 and 9 of
// MergeTables by number and fills the party records by position.
#include "letterdesk/merge_field.h"

namespace letterdesk {

// Two constant tables tell the merge where its data lives and which party values it offers. Rows
// 0, 1, 5, 7 and 9 are COMPANY, USERS, PURCH, VENDOR and LOCALAUTHORITY, so a row inserted before
// the end shifts those numbers. PositionMergeTable seeks the file's reference only where the key
// field is "REFNUM"; TRUSTACC and SETTMISC have no key, tag or index and are read at their first
// record. In the party list a buyer row stands 22 after its seller row: VENDOR__EMAIL is 18,
// PURCH__EMAIL 40. Rows of source CompanyFlag, SideKind or PartiesText carry a null field name, so
// test the source before using it.
const MergeTableRow MergeTableRows[kMergeTableCount] = {
    {"COMPANY", "\\company.dbf", "CODE", "CODE_TAG", "\\company.mdx"},
    {"USERS", "\\users.dbf", "USERNAME", "USER_TAG", "\\users.mdx"},
    {"BALANCE", "\\vededove\\balance.dbf", "REFNUM", "REF_TAG", "\\vededove\\balance.mdx"},
    {"CONDS", "\\vededove\\conds.dbf", "REFNUM", "REF_TAG", "\\vededove\\conds.mdx"},
    {"PROPS", "\\vededove\\props.dbf", "REFNUM", "REF_TAG", "\\vededove\\props.mdx"},
    {"PURCH", "\\vededove\\purch.dbf", "REFNUM", "REF_TAG", "\\vededove\\purch.mdx"},
    {"RATES", "\\vededove\\rates.dbf", "REFNUM", "REF_TAG", "\\vededove\\rates.mdx"},
    {"VENDOR", "\\vededove\\vendor.dbf", "REFNUM", "REF_TAG", "\\vededove\\vendor.mdx"},
    {"LEDGERS", "\\trustadb\\ledgers.dbf", "REFNUM", "REF_TAG", "\\trustadb\\ledgers.mdx"},
    {"LOCALAUTHORITY", "\\localauthority.dbf", "CODE", "CODE_TAG", "\\localauthority.mdx"},
    {"REFEREDBYLIST", "\\vededove\\referedbylist.dbf", "NAMECODE", "NAME_TAG", "\\vededove\\referedbylist.mdx"},
    {"TRUSTACC", "\\trustadb\\trustacc.dbf", "", "", ""},
    {"SETTMISC", "\\settmisc.dbf", "", "", ""},
};

// Sellers (0 to 21), then buyers (22 to 43), row for row alike. A key may stand twice with
// its own text code: both records are filled, each reached by its code.
const PartyFieldRow PartyMergeFieldRows[kPartyMergeRowCount] = {
    {"VENDOR__NAME", "SellersName", "VNAME", 0, PartySource::Field, "NAME"},
    {"VENDOR__SENDNAME", "VendorName", "VNAMEA", 0, PartySource::Field, "SENDNAME"},
    {"VENDOR__GREETING", "SellerGreeting", "VSAL", 2, PartySource::Field, "GREETING"},
    {"VENDOR__B_ADD1", "", "VAD1", 0, PartySource::Field, "B_ADD1"},
    {"VENDOR__B_ADD2", "", "VAD2", 0, PartySource::Field, "B_ADD2"},
    {"VENDOR__B_ADD3", "", "VAD3", 0, PartySource::Field, "B_ADD3"},
    {"VENDOR__B_TELHOME", "", "VPH", 0, PartySource::Field, "B_TELHOME"},
    {"VENDOR__A_ADD1", "", "ASVAD1", 0, PartySource::Field, "A_ADD1"},
    {"VENDOR__A_ADD2", "", "ASVAD2", 0, PartySource::Field, "A_ADD2"},
    {"VENDOR__A_ADD3", "", "ASVAD3", 0, PartySource::Field, "A_ADD3"},
    {"VENDOR__A_TELHOME", "", "ASVPH", 0, PartySource::Field, "A_TELHOME"},
    {"VENDOR__TELFAX", "", "VFAX", 0, PartySource::Field, "TELFAX"},
    {"VENDOR__TELMOBI", "", "ASVMOB", 0, PartySource::Field, "TELMOBI"},
    {"VENDOR__TELMOBI", "", "VMOB", 0, PartySource::Field, "TELMOBI"},
    {"VENDOR__COMPFLAG", "", "VCOMPFLAG", 0, PartySource::CompanyFlag, nullptr},
    {"VENDOR__COMPTYPE", "", "", 0, PartySource::Field, "COMPTYPE"},
    {"VENDOR__SINGPLCOMP", "SellerSPC", "VSPC", 0, PartySource::SideKind, nullptr},
    {"VENDOR__TELFAX", "", "ASVFAX", 0, PartySource::Field, "TELFAX"},
    {"VENDOR__EMAIL", "", "VEMAIL", 0, PartySource::Field, "EMAIL"},
    {"VENDOR__TITLETYPE", "", "", 0, PartySource::Field, "TITLETYPE"},
    {"VENDOR__ABN", "", "", 0, PartySource::Field, "ABN"},
    {"VENDOR__PARTIES", "", "AVNAME", 4, PartySource::PartiesText, nullptr},
    {"PURCH__NAME", "BuyersName", "PNAME", 0, PartySource::Field, "NAME"},
    {"PURCH__SENDNAME", "PurchaserName", "PNAMEA", 0, PartySource::Field, "SENDNAME"},
    {"PURCH__GREETING", "BuyerGreeting", "PSAL", 2, PartySource::Field, "GREETING"},
    {"PURCH__B_ADD1", "", "PAD1", 0, PartySource::Field, "B_ADD1"},
    {"PURCH__B_ADD2", "", "PAD2", 0, PartySource::Field, "B_ADD2"},
    {"PURCH__B_ADD3", "", "PAD3", 0, PartySource::Field, "B_ADD3"},
    {"PURCH__B_TELHOME", "", "PPH", 0, PartySource::Field, "B_TELHOME"},
    {"PURCH__A_ADD1", "", "ASPAD1", 0, PartySource::Field, "A_ADD1"},
    {"PURCH__A_ADD2", "", "ASPAD2", 0, PartySource::Field, "A_ADD2"},
    {"PURCH__A_ADD3", "", "ASPAD3", 0, PartySource::Field, "A_ADD3"},
    {"PURCH__A_TELHOME", "", "ASPPH", 0, PartySource::Field, "A_TELHOME"},
    {"PURCH__TELFAX", "", "PFAX", 0, PartySource::Field, "TELFAX"},
    {"PURCH__TELMOBI", "", "ASPMOB", 0, PartySource::Field, "TELMOBI"},
    {"PURCH__TELMOBI", "", "PMOB", 0, PartySource::Field, "TELMOBI"},
    {"PURCH__COMPFLAG", "", "PCOMPFLAG", 0, PartySource::CompanyFlag, nullptr},
    {"PURCH__COMPTYPE", "", "", 0, PartySource::Field, "COMPTYPE"},
    {"PURCH__SINGPLCOMP", "PurchaserSPC", "PSPC", 0, PartySource::SideKind, nullptr},
    {"PURCH__TELEFAX", "", "ASPFAX", 0, PartySource::Field, "TELFAX"},
    {"PURCH__EMAIL", "", "PEMAIL", 0, PartySource::Field, "EMAIL"},
    {"PURCH__TITLETYPE", "", "", 0, PartySource::Field, "TITLETYPE"},
    {"PURCH__ABN", "", "", 0, PartySource::Field, "ABN"},
    {"PURCH__PARTIES", "", "APNAME", 4, PartySource::PartiesText, nullptr},
};

}  // namespace letterdesk
