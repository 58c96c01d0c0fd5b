// The two compiled-in catalogues: see table_catalog.h. The names are written exactly as the
// files are named in existing data folders; the path layer finds them without regard to case.
#include "core/table_catalog.h"

// Gives tables and indexes their numbers, purely by position in constant arrays, and tests whether
// a number names a table. OpenTable passes a number through IsCatalogTable and then joins the name
// found here to the database folder; entry 27, for instance, is what kAgendaTable stands for. A
// new table therefore goes at the end with kTableCatalogSize raised, as an entry put in or taken
// out earlier would make later numbers open other files. Raising the size without adding a name
// leaves a null pointer that IsCatalogTable would still accept. Names here have no leading
// backslash, because OpenTable's format supplies it.
const char* const TableCatalog[kTableCatalogSize] = {
    "company.dbf",                     // 0
    "compextr.dbf",                    // 1
    "diary.dbf",                       // 2
    "",                                // 3 reserved
    "messages.dbf",                    // 4
    "orderbk.dbf",                     // 5
    "prntcode.dbf",                    // 6
    "search.dbf",                      // 7
    "settafe2.dbf",                    // 8
    "settltax.dbf",                    // 9
    "settmisc.dbf",                    // 10
    "settpse2.dbf",                    // 11
    "settstam.dbf",                    // 12
    "setttran.dbf",                    // 13
    "settvse2.dbf",                    // 14
    "setup.dbf",                       // 15
    "setupdb.dbf",                     // 16
    "systpost.dbf",                    // 17
    "taxcodes.dbf",                    // 18
    "titles.dbf",                      // 19
    "trusbank.dbf",                    // 20
    "truschna.dbf",                    // 21
    "trusdeta.dbf",                    // 22
    "trusrena.dbf",                    // 23
    "trussubu.dbf",                    // 24
    "users.dbf",                       // 25
    "waterrates.dbf",                  // 26
    "vededove\\agenda.dbf",            // 27
    "vededove\\balance.dbf",           // 28
    "vededove\\conds.dbf",             // 29
    "vededove\\prarchiv.dbf",          // 30
    "vededove\\props.dbf",             // 31
    "vededove\\purch.dbf",             // 32
    "vededove\\quotes.dbf",            // 33
    "vededove\\rates.dbf",             // 34
    "vededove\\reprlist.dbf",          // 35
    "vededove\\referedbylist.dbf",     // 36
    "vededove\\settbook.dbf",          // 37
    "vededove\\settlewp.dbf",          // 38
    "vededove\\vendor.dbf",            // 39
    "trustadb\\bantrail.dbf",          // 40
    "trustadb\\intbear.dbf",           // 41
    "trustadb\\lcheque.dbf",           // 42
    "trustadb\\ledgers.dbf",           // 43
    "trustadb\\ljournal.dbf",          // 44
    "trustadb\\lreceipt.dbf",          // 45
    "trustadb\\minimum.dbf",           // 46
    "trustadb\\totals.dbf",            // 47
    "trustadb\\transact.dbf",          // 48
    "trustadb\\trusprnt.dbf",          // 49
    "trustadb\\trustacc.dbf",          // 50
    "trustadb\\trutrail.dbf",          // 51
    "trustadb\\ucheque.dbf",           // 52
    "trustadb\\ureceipt.dbf",          // 53
    "archive\\abalance.dbf",           // 54
    "archive\\aconds.dbf",             // 55
    "archive\\aprops.dbf",             // 56
    "archive\\apurch.dbf",             // 57
    "archive\\arates.dbf",             // 58
    "archive\\avendor.dbf",            // 59
    "archive\\aledgers.dbf",           // 60
    "archive\\atransact.dbf",          // 61
    "settsta2.dbf",                    // 62
    "setttra2.dbf",                    // 63
    "settafee.dbf",                    // 64
    "settpset.dbf",                    // 65
    "settvset.dbf",                    // 66
    "settpse3.dbf",                    // 67
    "settvse3.dbf",                    // 68
    "settsta3.dbf",                    // 69
    "settstafh1.dbf",                  // 70
    "settstafl1.dbf",                  // 71
    "settsta4.dbf",                    // 72
    "settstafh2.dbf",                  // 73
    "settstafl2.dbf",                  // 74
    "MiscItems.dbf",                   // 75
    "SpecCond.dbf",                    // 76
    "TitleEnc.dbf",                    // 77
    "AutoJOpt.dbf",                    // 78
    "letters.dbf",                     // 79
    "SmsStrings.dbf",                  // 80
    "DevelopName.dbf",                 // 81
    "FileLocation.dbf",                // 82
    "settstafh3.dbf",                  // 83
    "settstafl3.dbf",                  // 84
    "vededove\\notepad.dbf",           // 85
    "archive\\anotepad.dbf",           // 86
    "passwords.dbf",                   // 87
    "trustadb\\ibatrans.dbf",          // 88
    "trustadb\\cleardays.dbf",         // 89
    "scanfile.dbf",                    // 90
    "archive\\aintbear.dbf",           // 91
    "archive\\aibatrans.dbf",          // 92
    "msgList.dbf",                     // 93
    "SettPse4.dbf",                    // 94
    "SettVse4.dbf",                    // 95
    "SettStmpResiConcession.dbf",      // 96
    "SettStmpConcession.dbf",          // 97
    "settsta5.dbf",                    // 98
    "settstafh4.dbf",                  // 99
    "settstafl4.dbf",                  // 100
    "settVse1B.dbf",                   // 101
    "settPse1B.dbf",                   // 102
    "localauthority.dbf",              // 103
    "clients.dbf",                     // 104
    "setttra3.dbf",                    // 105
    "setttra4.dbf",                    // 106
    "Margins.dbf",                     // 107
    "trustadb\\newIntBear.dbf",        // 108
    "archive\\anewintbear.dbf",        // 109
    "clientciv.dbf",                   // 110
    "streets.dbf",                     // 111
    "postcode.dbf",                    // 112
    "SettPse5.dbf",                    // 113
    "SettVse5.dbf",                    // 114
    "SettVse2B.dbf",                   // 115
    "SettPse2B.dbf",                   // 116
    "LettersInfo.dbf",                 // 117
    "settstafh5.dbf",                  // 118
};

const IndexCatalogEntry IndexCatalog[kIndexCatalogSize] = {
    {"\\compextr.dbf", "CODE", "CODE_TAG", "\\compextr.mdx"},                                      // 0
    {"\\company.dbf", "CODE", "CODE_TAG", "\\company.mdx"},                                        // 1
    {"\\company.dbf", "CLASS", "CLASS_TAG", "\\companyclass.mdx"},                                 // 2
    {"\\company.dbf", "NAME", "NAME_TAG", "\\companyname.mdx"},                                    // 3
    {"\\users.dbf", "USERNAME", "USER_TAG", "\\users.mdx"},                                        // 4
    {"\\titles.dbf", "REFNUM", "REF_TAG", "\\titles.mdx"},                                         // 5
    {"\\diary.dbf", "DATE", "DATE_TAG", "\\diary.mdx"},                                            // 6
    {"\\search.dbf", "CODE", "CODE_TAG", "\\searchcomp.mdx"},                                      // 7
    {"\\search.dbf", "NUMBER", "NUM_TAG", "\\searchnum.mdx"},                                      // 8
    {"\\vededove\\balance.dbf", "REFNUM", "REF_TAG", "\\vededove\\balance.mdx"},                   // 9
    {"\\vededove\\conds.dbf", "REFNUM", "REF_TAG", "\\vededove\\conds.mdx"},                       // 10
    {"\\vededove\\props.dbf", "REFNUM", "REF_TAG", "\\vededove\\props.mdx"},                       // 11
    {"\\vededove\\prarchiv.dbf", "REFNUM", "REF_TAG", "\\vededove\\prarchiv.mdx"},                 // 12
    {"\\vededove\\purch.dbf", "REFNUM", "REF_TAG", "\\vededove\\purch.mdx"},                       // 13
    {"\\vededove\\quotes.dbf", "QUOTENUM", "QUOTE_TAG", "\\vededove\\quotes.mdx"},                 // 14
    {"\\vededove\\rates.dbf", "REFNUM", "REF_TAG", "\\vededove\\rates.mdx"},                       // 15
    {"\\vededove\\reprlist.dbf", "NAMECODE", "NAME_TAG", "\\vededove\\reprlist.mdx"},              // 16
    {"\\vededove\\referedbylist.dbf", "NAMECODE", "NAME_TAG", "\\vededove\\referedbylist.mdx"},    // 17
    {"\\vededove\\settbook.dbf", "REFNUM", "REF_TAG", "\\vededove\\settbook.mdx"},                 // 18
    {"\\vededove\\settbook.dbf", "DATESETT", "DATE_TAG", "\\vededove\\settbookdate.mdx"},          // 19
    {"\\vededove\\vendor.dbf", "REFNUM", "REF_TAG", "\\vededove\\vendor.mdx"},                     // 20
    {"\\vededove\\agenda.dbf", "DATE", "DATE_TAG", "\\vededove\\agendadate.mdx"},                  // 21
    {"\\vededove\\agenda.dbf", "REFNUM", "REF_TAG", "\\vededove\\agendaref.mdx"},                  // 22
    {"\\vededove\\agenda.dbf", "CONVEY", "CONVEY_TAG", "\\vededove\\agendaconvey.mdx"},            // 23
    {"\\trustadb\\ledgers.dbf", "REFNUM", "REF_TAG", "\\trustadb\\ledgers.mdx"},                   // 24
    {"\\trustadb\\ucheque.dbf", "REFNUM", "REF_TAG", "\\trustadb\\ucheque.mdx"},                   // 25
    {"\\trustadb\\ucheque.dbf", "NUMBER", "NUM_TAG", "\\trustadb\\uchequenum.mdx"},                // 26
    {"\\trustadb\\ureceipt.dbf", "REFNUM", "REF_TAG", "\\trustadb\\ureceipt.mdx"},                 // 27
    {"\\trustadb\\ureceipt.dbf", "NUMBER", "NUM_TAG", "\\trustadb\\ureceiptnum.mdx"},              // 28
    {"\\trustadb\\lcheque.dbf", "NUMBER", "NUM_TAG", "\\trustadb\\lcheque.mdx"},                   // 29
    {"\\trustadb\\lreceipt.dbf", "NUMBER", "NUM_TAG", "\\trustadb\\lreceipt.mdx"},                 // 30
    {"\\trustadb\\ljournal.dbf", "NUMBER", "NUM_TAG", "\\trustadb\\ljournal.mdx"},                 // 31
    {"\\trustadb\\newintbear.dbf", "REFNUM", "REF_TAG", "\\trustadb\\newintbear.mdx"},             // 32
    {"\\trustadb\\transact.dbf", "REFNUM", "REF_TAG", "\\trustadb\\tranrefn.mdx"},                 // 33
    {"\\trustadb\\transact.dbf", "NUMBER", "NUM_TAG", "\\trustadb\\transnum.mdx"},                 // 34
    {"\\archive\\abalance.dbf", "REFNUM", "REF_TAG", "\\archive\\abalance.mdx"},                   // 35
    {"\\archive\\aconds.dbf", "REFNUM", "REF_TAG", "\\archive\\aconds.mdx"},                       // 36
    {"\\archive\\aprops.dbf", "REFNUM", "REF_TAG", "\\archive\\aprops.mdx"},                       // 37
    {"\\archive\\apurch.dbf", "REFNUM", "REF_TAG", "\\archive\\apurch.mdx"},                       // 38
    {"\\archive\\arates.dbf", "REFNUM", "REF_TAG", "\\archive\\arates.mdx"},                       // 39
    {"\\archive\\avendor.dbf", "REFNUM", "REF_TAG", "\\archive\\avendor.mdx"},                     // 40
    {"\\archive\\aledgers.dbf", "REFNUM", "REF_TAG", "\\archive\\aledgers.mdx"},                   // 41
    {"\\archive\\atransact.dbf", "REFNUM", "REF_TAG", "\\archive\\atranrefn.mdx"},                 // 42
    {"\\vededove\\notepad.dbf", "REFNUM", "REF_TAG", "\\vededove\\notepad.mdx"},                   // 43
    {"\\archive\\anotepad.dbf", "REFNUM", "REF_TAG", "\\archive\\anotepad.mdx"},                   // 44
    {"\\trustadb\\ibatrans.dbf", "REFNUM", "REF_TAG", "\\trustadb\\ibatrrefn.mdx"},                // 45
    {"\\trustadb\\ibatrans.dbf", "NUMBER", "NUM_TAG", "\\trustadb\\ibatrsnum.mdx"},                // 46
    {"\\archive\\anewintbear.dbf", "REFNUM", "REF_TAG", "\\archive\\aintbear.mdx"},                // 47
    {"\\archive\\aibatrans.dbf", "REFNUM", "REF_TAG", "\\archive\\aibatrrefn.mdx"},                // 48
    {"\\archive\\aibatrans.dbf", "NUMBER", "NUM_TAG", "\\archive\\aibatrsnum.mdx"},                // 49
    {"\\localauthority.dbf", "CODE", "CODE_TAG", "\\localauthority.mdx"},                          // 50
    {"\\localauthority.dbf", "NAME", "NAME_TAG", "\\localauthorityname.mdx"},                      // 51
    {"\\clients.dbf", "CODE", "CODE_TAG", "\\clients.mdx"},                                        // 52
    {"\\clients.dbf", "NAME", "NAME_TAG", "\\clientname.mdx"},                                     // 53
    {"\\clientciv.dbf", "CODE", "CODE_TAG", "\\civindex.mdx"},                                     // 54
    {"\\postcode.dbf", "SUBURB", "SUBURB_TAG", "\\postcodesubs.mdx"},                              // 55
};

// STR(TRANSNUM,10) pads the number on the left to ten characters, so that text order is number
// order within one REFNUM: 9 becomes nine spaces and "9", which sorts before eight spaces and
// "10", whereas unpadded "10" would come before "9". A seek for one transaction must build its key
// the same way, with REFNUM at its full field width followed by the padded number. The agenda tag
// is keyed on REFNUM alone, and its filter keeps rows with STATUS "C" out, so a search through it
// does not meet them. Any change to a key or filter here must be matched by the code that seeks on
// the tag.
const ProductionTagEntry ProductionTags[kProductionTagCount] = {
    {"\\trustadb\\transact.dbf", kLedgerNumberTag, "REFNUM+STR(TRANSNUM,10)", nullptr},
    {"\\vededove\\agenda.dbf", kAgendaOpenTag, "REFNUM", "STATUS <> \"C\""},
};

// Both OpenTable overloads that take a session call this before they index TableCatalog, which has
// no bounds check of its own. It judges the number only, not whether the file exists in the
// folder. It is no test for index numbers: 56 to 118 pass here, yet lie beyond the end of
// IndexCatalog, whose last entry is 55.
bool IsCatalogTable(int number) {
    // The upper bound is exclusive, so 0 and 118 pass while -1 and 119 fail. Number 3 lies inside
    // the range and needs its own test: its name is empty, and the path built from it would be the
    // database folder with a backslash and no file. Since the limit is the array's declared size,
    // a table added at the end is accepted as soon as kTableCatalogSize is raised.
    return number >= 0 && number < kTableCatalogSize && number != kReservedTableNumber;
}
