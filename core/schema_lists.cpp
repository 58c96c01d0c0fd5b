// The field lists of the version-79 schema, one array per table, each ended by a record
// whose type is 0. Archive tables share the list of their live table. Generated once from
// the schema notation and kept as plain data; edit with care: the order is the order in
// which missing fields are appended.
#include "core/schema.h"

#include "core/rates_record_fields.h"

#include <array>

namespace {

// company: 37 fields.
const SchemaField kCompanyFields[] = {
    {"EMAIL", 'C', 50, 0, 0},
    {"TELMOBI", 'C', 12, 0, 0},
    {"NAME", 'C', 100, 0, 0},
    {"COMPTYPE", 'N', 1, 0, 0},
    {"TELBUSI", 'C', 15, 0, 0},
    {"TELFAX", 'C', 15, 0, 0},
    {"TELPAGE", 'C', 24, 0, 0},
    {"LINE1", 'C', 50, 0, 0},
    {"LINE2", 'C', 50, 0, 0},
    {"CODE", 'C', 6, 0, 0},
    {"TELHOMEAFT", 'C', 15, 0, 0},
    {"ALPHACODE", 'C', 20, 0, 0},
    {"FEES_REQ", 'N', 12, 2, 0},
    {"FEES_REQC", 'C', 1, 0, 0},
    {"FEES_REQYN", 'L', 1, 0, 0},
    {"RATESFLAG", 'N', 1, 0, 0},
    {"UCATEGORY", 'C', 20, 0, 0},
    {"UNITNUM", 'C', 20, 0, 0},
    {"STREETNUM", 'C', 10, 0, 0},
    {"STREETNAME", 'C', 50, 0, 0},
    {"STREETTYPE", 'C', 20, 0, 0},
    {"SUBURB", 'C', 40, 0, 0},
    {"STATE", 'C', 10, 0, 0},
    {"COUNTRY", 'C', 20, 0, 0},
    {"PCODE", 'C', 4, 0, 0},
    {"O_UNITNUM", 'C', 20, 0, 0},
    {"O_STRTNUM", 'C', 10, 0, 0},
    {"O_STRTNME", 'C', 50, 0, 0},
    {"O_STRTTYP", 'C', 20, 0, 0},
    {"O_SUBURB", 'C', 40, 0, 0},
    {"O_STATE", 'C', 10, 0, 0},
    {"O_COUNTRY", 'C', 20, 0, 0},
    {"O_PCODE", 'C', 4, 0, 0},
    {"OCATEGORY", 'C', 20, 0, 0},
    {"VERSION", 'N', 2, 0, 0},
    {"DOBDate", 'D', 8, 0, 0},
    {"TITLE", 'C', 16, 0, 0},
    {"", 0, 0, 0, 0},
};

// compextr: 1 field.
const SchemaField kCompextrFields[] = {
    {"CODE", 'C', 6, 0, 0},
    {"", 0, 0, 0, 0},
};

// search: 3 fields.
const SchemaField kSearchFields[] = {
    {"CODE", 'C', 6, 0, 0},
    {"LORERDNO", 'N', 10, 0, 0},
    {"PDFLOCATIO", 'C', 200, 0, 0},
    {"", 0, 0, 0, 0},
};

// settmisc: 44 fields.
const SchemaField kSettmiscFields[] = {
    {"RATESPARE1", 'N', 10, 2, 0},
    {"RATESPARE2", 'N', 10, 2, 0},
    {"ADDCLIENT", 'L', 1, 0, 0},
    {"SAVEDOCS", 'L', 1, 0, 0},
    {"RATEAQW", 'N', 10, 2, 0},
    {"RATEAQWC", 'C', 1, 0, 0},
    {"RATEAQWM", 'N', 10, 2, 0},
    {"RATEAQWMC", 'C', 1, 0, 0},
    {"AGENDAREM", 'N', 2, 0, 0},
    {"RATENOM", 'N', 10, 2, 0},
    {"RATECL42", 'N', 10, 2, 0},
    {"RATECL42C", 'C', 1, 0, 0},
    {"RATEPCOU", 'N', 10, 2, 0},
    {"RATEPCOUC", 'C', 1, 0, 0},
    {"RATEVCOU", 'N', 10, 2, 0},
    {"RATEVCOUC", 'C', 1, 0, 0},
    {"RATECOMPS", 'N', 10, 2, 0},
    {"RATECOMPC", 'C', 1, 0, 0},
    {"RATEDLC42", 'N', 10, 2, 0},
    {"RATEDLC42C", 'C', 1, 0, 0},
    {"RATECHGC42", 'C', 1, 0, 0},
    {"SPLITDISB", 'L', 1, 0, 0},
    {"SEPGSTONFE", 'L', 1, 0, 0},
    {"SEPPETTIES", 'L', 1, 0, 0},
    {"RATESTRAD", 'N', 10, 2, 0},
    {"RATESTRADC", 'C', 1, 0, 0},
    {"RATELDAY", 'N', 3, 0, 0},
    {"RATECH1", 'N', 3, 0, 0},
    {"RATECH2", 'N', 3, 0, 0},
    {"RATECH3", 'N', 3, 0, 0},
    {"RATECH4", 'N', 3, 0, 0},
    {"RATECH5", 'N', 3, 0, 0},
    {"RATECH6", 'N', 3, 0, 0},
    {"RATECH7", 'N', 3, 0, 0},
    {"RATECH8", 'N', 3, 0, 0},
    {"RATECH9", 'N', 3, 0, 0},
    {"RATECH10", 'N', 3, 0, 0},
    {"AGENDA1", 'N', 3, 0, 0},
    {"AGENDA2", 'N', 3, 0, 0},
    {"AGENDA3", 'N', 3, 0, 0},
    {"AGENDA4", 'N', 3, 0, 0},
    {"RATELQUO", 'C', 128, 0, 0},
    {"PHELDTOT", 'N', 11, 2, 0},
    {"VHELDTOT", 'N', 11, 2, 0},
    {"", 0, 0, 0, 0},
};

// setup: 47 fields.
const SchemaField kSetupFields[] = {
    {"COMPANY", 'C', 6, 0, 0},
    {"TRUSTLOCK", 'L', 1, 0, 0},
    {"NEXTREFNUM", 'C', 9, 0, 0},
    {"SERVERSBS", 'L', 1, 0, 0},
    {"FTPADDRESS", 'C', 100, 0, 0},
    {"FTPUSER", 'C', 100, 0, 0},
    {"FTPPASS", 'C', 160, 0, 0},  // holds the protected form of a secret
    {"FTPDIR", 'C', 100, 0, 0},
    {"FTPPORT", 'N', 5, 0, 0},
    {"FTPTIME", 'N', 5, 0, 0},
    {"EMAIL", 'C', 512, 0, 0},
    {"BACKUP_DAT", 'D', 8, 0, 0},
    {"BACKUP_FIL", 'C', 128, 0, 0},
    {"UPLOADTYPE", 'N', 2, 0, 0},
    {"DOCPATH", 'C', 128, 0, 0},
    {"CONVTYPE", 'N', 3, 0, 0},
    {"MASK", 'C', 9, 0, 0},
    {"SPARE1", 'N', 3, 0, 0},
    {"SPARE2", 'N', 3, 0, 0},
    {"SPARE3", 'N', 3, 0, 0},
    {"SPARE4", 'N', 3, 0, 0},
    {"ENCRYPT1", 'C', 160, 0, 0},  // holds the protected form of a secret
    {"ENCRYPT2", 'C', 32, 0, 0},
    {"ENCRYPT3", 'C', 32, 0, 0},
    {"ENCRYPT4", 'C', 32, 0, 0},
    {"PDFENABLED", 'L', 1, 0, 0},
    {"PRNTSERV", 'C', 100, 0, 0},
    {"SETTSERV", 'C', 100, 0, 0},
    {"SAVEDOCS", 'L', 1, 0, 0},
    {"INSTALLPDF", 'L', 1, 0, 0},
    {"SHOWGRID", 'L', 1, 0, 0},
    {"FLAG1", 'L', 1, 0, 0},
    {"FLAG2", 'L', 1, 0, 0},
    {"FLAG3", 'L', 1, 0, 0},
    {"FLAG4", 'L', 1, 0, 0},
    {"DOLA", 'C', 10, 0, 0},
    {"AUSTPOST", 'N', 4, 0, 0},
    {"LETTERPDF", 'M', 10, 0, 0},
    {"FAXPDF", 'M', 10, 0, 0},
    {"STATEPDF", 'M', 10, 0, 0},
    {"INSTALLER", 'M', 10, 0, 0},
    {"LETTERTXT", 'C', 200, 0, 0},
    {"SELL_STAT", 'C', 100, 0, 0},
    {"BUY_STAT", 'C', 100, 0, 0},
    {"AGENTSTAT", 'C', 100, 0, 0},
    {"LENDSPLIT", 'C', 100, 0, 0},
    {"AGENTSPLIT", 'C', 100, 0, 0},
    {"", 0, 0, 0, 0},
};

// users: 29 fields.
const SchemaField kUsersFields[] = {
    {"USERTITLE", 'C', 100, 0, 0},
    {"USERINIT", 'C', 3, 0, 0},
    {"USEREMAIL", 'C', 100, 0, 0},
    {"USERIP", 'C', 20, 0, 0},
    {"CLOSEDOCS", 'L', 1, 0, 0},
    {"USERFULL", 'C', 60, 0, 0},
    {"USERTEAM", 'C', 10, 0, 0},
    {"USERPHONE", 'C', 50, 0, 0},
    {"DISPLAYFEE", 'L', 1, 0, 0},
    {"INACTIVE", 'L', 1, 0, 0},
    {"REP_FLAG", 'N', 5, 0, 0},
    {"TRUST_FLAG", 'N', 5, 0, 0},
    {"SETUP_FLAG", 'N', 5, 0, 0},
    {"NORVA_FLAG", 'N', 5, 0, 0},
    {"MISC_FLAG", 'N', 5, 0, 0},
    {"TREP_FLAG", 'N', 5, 0, 0},
    {"USERMOBILE", 'C', 50, 0, 0},
    {"SCRATCH", 'C', 128, 0, 0},
    {"USERTITLE2", 'C', 100, 0, 0},
    {"USERTITLE3", 'C', 100, 0, 0},
    {"FLAGS1", 'N', 5, 0, 0},
    {"FLAGS2", 'N', 5, 0, 0},
    {"FLAGS3", 'N', 5, 0, 0},
    {"FLAGS4", 'N', 5, 0, 0},
    {"FLAGS5", 'N', 5, 0, 0},
    {"VL_LOGON", 'C', 32, 0, 0},
    {"VL_PASS", 'C', 160, 0, 0},  // holds the protected form of a secret
    {"ST_LOGON", 'C', 32, 0, 0},
    {"ST_PASS", 'C', 160, 0, 0},  // holds the protected form of a secret
    {"", 0, 0, 0, 0},
};

// agenda: 6 fields.
const SchemaField kAgendaFields[] = {
    {"MODENOTE", 'C', 86, 0, 0},
    {"SPECNUMBER", 'C', 2, 0, 0},
    {"CONVEY", 'C', 10, 0, 0},
    {"STRTDATE", 'D', 8, 0, 0},
    {"COMPDATE", 'D', 8, 0, 0},
    {"TEXT_STR", 'C', 100, 0, 0},
    {"", 0, 0, 0, 0},
};

// balance: 72 fields.
const SchemaField kBalanceFields[] = {
    {"Cheq1", 'N', 11, 2, 0},
    {"Cheq2", 'N', 11, 2, 0},
    {"Cheq3", 'N', 11, 2, 0},
    {"Cheq4", 'N', 11, 2, 0},
    {"Cheq5", 'N', 11, 2, 0},
    {"Cheq6", 'N', 11, 2, 0},
    {"Cheq7", 'N', 11, 2, 0},
    {"Cheq8", 'N', 11, 2, 0},
    {"Cheq9", 'N', 11, 2, 0},
    {"Cheq10", 'N', 11, 2, 0},
    {"Cheq11", 'N', 11, 2, 0},
    {"Cheq12", 'N', 11, 2, 0},
    {"Cheq13", 'N', 11, 2, 0},
    {"Cheq14", 'N', 11, 2, 0},
    {"Cheq15", 'N', 11, 2, 0},
    {"Cheq16", 'N', 11, 2, 0},
    {"Cheq17", 'N', 11, 2, 0},
    {"Cheq18", 'N', 11, 2, 0},
    {"Cheq19", 'N', 11, 2, 0},
    {"Cheq20", 'N', 11, 2, 0},
    {"Cheq21", 'N', 11, 2, 0},
    {"Cheq22", 'N', 11, 2, 0},
    {"Cheq23", 'N', 11, 2, 0},
    {"Cheq24", 'N', 11, 2, 0},
    {"Cheq25", 'N', 11, 2, 0},
    {"Cheq26", 'N', 11, 2, 0},
    {"Cheq27", 'N', 11, 2, 0},
    {"Cheq28", 'N', 11, 2, 0},
    {"Cheq29", 'N', 11, 2, 0},
    {"Cheq30", 'N', 11, 2, 0},
    {"BankChq26", 'L', 1, 0, 0},
    {"BankChq27", 'L', 1, 0, 0},
    {"BankChq28", 'L', 1, 0, 0},
    {"BankChq29", 'L', 1, 0, 0},
    {"BankChq30", 'L', 1, 0, 0},
    {"CheqTyp26", 'L', 1, 0, 0},
    {"CheqTyp27", 'L', 1, 0, 0},
    {"CheqTyp28", 'L', 1, 0, 0},
    {"CheqTyp29", 'L', 1, 0, 0},
    {"CheqTyp30", 'L', 1, 0, 0},
    {"CheqRef26", 'C', 9, 0, 0},
    {"CheqRef27", 'C', 9, 0, 0},
    {"CheqRef28", 'C', 9, 0, 0},
    {"CheqRef29", 'C', 9, 0, 0},
    {"CheqRef30", 'C', 9, 0, 0},
    {"CheqTo26", 'C', 50, 0, 0},
    {"CheqFor26", 'C', 10, 0, 0},
    {"CheqTA26", 'L', 1, 0, 0},
    {"CheqTo27", 'C', 50, 0, 0},
    {"CheqFor27", 'C', 10, 0, 0},
    {"CheqTA27", 'L', 1, 0, 0},
    {"CheqTo28", 'C', 50, 0, 0},
    {"CheqFor28", 'C', 10, 0, 0},
    {"CheqTA28", 'L', 1, 0, 0},
    {"CheqTo29", 'C', 50, 0, 0},
    {"CheqFor29", 'C', 10, 0, 0},
    {"CheqTA29", 'L', 1, 0, 0},
    {"CheqTo30", 'C', 50, 0, 0},
    {"CheqFor30", 'C', 10, 0, 0},
    {"CheqTA30", 'L', 1, 0, 0},
    {"Rece1", 'N', 11, 2, 0},
    {"Rece2", 'N', 11, 2, 0},
    {"Rece3", 'N', 11, 2, 0},
    {"Rece4", 'N', 11, 2, 0},
    {"Rece5", 'N', 11, 2, 0},
    {"Rece6", 'N', 11, 2, 0},
    {"Rece7", 'N', 11, 2, 0},
    {"Rece8", 'N', 11, 2, 0},
    {"Rece9", 'N', 11, 2, 0},
    {"Rece10", 'N', 11, 2, 0},
    {"BALAUTO", 'L', 1, 0, 0},
    {"BALCHEQ", 'L', 1, 0, 0},
    {"", 0, 0, 0, 0},
};

// conds: 99 fields.
const SchemaField kCondsFields[] = {
    {"ADDENCUM1", 'C', 200, 0, 0},
    {"SALEEXCL", 'N', 11, 2, 0},
    {"SALEPRICE", 'N', 11, 2, 0},
    {"ADDENCUM2", 'C', 200, 0, 0},
    {"ADDENCUM3", 'C', 200, 0, 0},
    {"ADDENCUM4", 'C', 200, 0, 0},
    {"FHOGAMOUNT", 'N', 10, 2, 0},
    {"FHOGNAME", 'C', 44, 0, 0},
    {"ASKTAXINV", 'L', 1, 0, 0},
    {"WATERAUTH", 'C', 6, 0, 0},
    {"FINCODE", 'C', 6, 0, 0},
    {"SUBREP1", 'C', 50, 0, 0},
    {"SUBDAYS1", 'N', 2, 0, 0},
    {"LINE2", 'C', 78, 0, 0},
    {"SUBSPEC2", 'L', 1, 0, 0},
    {"SPECDATE2", 'D', 8, 0, 0},
    {"SPECLINE2", 'C', 128, 0, 0},
    {"SUBREP2", 'C', 50, 0, 0},
    {"SUBDAYS2", 'N', 2, 0, 0},
    {"SUBSPEC3", 'L', 1, 0, 0},
    {"SPECDATE3", 'D', 8, 0, 0},
    {"SPECLINE3", 'C', 128, 0, 0},
    {"SUBREP3", 'C', 50, 0, 0},
    {"SUBDAYS3", 'N', 2, 0, 0},
    {"SUBSPEC4", 'L', 1, 0, 0},
    {"SPECDATE4", 'D', 8, 0, 0},
    {"SPECLINE4", 'C', 128, 0, 0},
    {"SUBREP4", 'C', 50, 0, 0},
    {"SUBDAYS4", 'N', 2, 0, 0},
    {"SUBSPEC5", 'L', 1, 0, 0},
    {"SPECDATE5", 'D', 8, 0, 0},
    {"SPECLINE5", 'C', 128, 0, 0},
    {"SUBREP5", 'C', 50, 0, 0},
    {"SUBDAYS5", 'N', 2, 0, 0},
    {"SUBSPEC6", 'L', 1, 0, 0},
    {"SPECDATE6", 'D', 8, 0, 0},
    {"SPECLINE6", 'C', 128, 0, 0},
    {"SUBREP6", 'C', 50, 0, 0},
    {"SUBDAYS6", 'N', 2, 0, 0},
    {"SUBSPEC7", 'L', 1, 0, 0},
    {"SPECDATE7", 'D', 8, 0, 0},
    {"SPECLINE7", 'C', 128, 0, 0},
    {"SUBREP7", 'C', 50, 0, 0},
    {"SUBDAYS7", 'N', 2, 0, 0},
    {"SUBSPEC8", 'L', 1, 0, 0},
    {"SPECDATE8", 'D', 8, 0, 0},
    {"SPECLINE8", 'C', 128, 0, 0},
    {"SUBREP8", 'C', 50, 0, 0},
    {"SUBDAYS8", 'N', 2, 0, 0},
    {"SUBSPEC9", 'L', 1, 0, 0},
    {"SPECDATE9", 'D', 8, 0, 0},
    {"SPECLINE9", 'C', 128, 0, 0},
    {"SUBREP9", 'C', 50, 0, 0},
    {"SUBDAYS9", 'N', 2, 0, 0},
    {"SUBSPEC10", 'L', 1, 0, 0},
    {"SPECDATE10", 'D', 8, 0, 0},
    {"SPECLINE10", 'C', 128, 0, 0},
    {"SUBREP10", 'C', 50, 0, 0},
    {"SUBDAYS10", 'N', 2, 0, 0},
    {"LOCALAUTH", 'C', 6, 0, 0},
    {"DEPDUEDATE", 'D', 8, 0, 0},
    {"DEPDUEPAID", 'L', 1, 0, 0},
    {"LINE1", 'C', 128, 0, 0},
    {"BROKERCODE", 'C', 6, 0, 0},
    {"GOODWILL", 'N', 11, 2, 0},
    {"PLANT", 'N', 11, 2, 0},
    {"STOCK", 'N', 11, 2, 0},
    {"ADDENCUM5", 'C', 200, 0, 0},
    {"ADDENCUM6", 'C', 200, 0, 0},
    {"ADDENCUM7", 'C', 200, 0, 0},
    {"ADDENCUM8", 'C', 200, 0, 0},
    {"ADDENCUM9", 'C', 200, 0, 0},
    {"ADDENCUM10", 'C', 200, 0, 0},
    {"ADDENCUM11", 'C', 200, 0, 0},
    {"ADDENCUM12", 'C', 200, 0, 0},
    {"ADDENCUM13", 'C', 200, 0, 0},
    {"ADDENCUM14", 'C', 200, 0, 0},
    {"ADDENCUM15", 'C', 200, 0, 0},
    {"ADDENCUM16", 'C', 200, 0, 0},
    {"ADDENCUM17", 'C', 200, 0, 0},
    {"ADDENCUM18", 'C', 200, 0, 0},
    {"ADDENCUM19", 'C', 200, 0, 0},
    {"ADDENCUM20", 'C', 200, 0, 0},
    {"FINREF", 'C', 30, 0, 0},
    {"AGENTCODE", 'C', 6, 0, 0},
    {"WATERCALC", 'N', 2, 0, 0},
    {"MORT1CODE", 'C', 6, 0, 0},
    {"MORT2CODE", 'C', 6, 0, 0},
    {"MORT3CODE", 'C', 6, 0, 0},
    {"MORT4CODE", 'C', 6, 0, 0},
    {"SELLBROKER", 'C', 6, 0, 0},
    {"STATUS", 'C', 1, 0, 0},
    {"ACC_NUM", 'C', 15, 0, 0},
    {"BSB_NUM", 'C', 6, 0, 0},
    {"BANKCODE", 'C', 6, 0, 0},
    {"MORT1REF", 'C', 30, 0, 0},
    {"MORT2REF", 'C', 30, 0, 0},
    {"MORT3REF", 'C', 30, 0, 0},
    {"MORT4REF", 'C', 30, 0, 0},
    {"", 0, 0, 0, 0},
};

// props: 77 fields.
const SchemaField kPropsFields[] = {
    {"SUB_AGENT", 'C', 8, 0, 0},
    {"LOTNO", 'C', 45, 0, 0},
    {"VOLFOLNUM", 'C', 45, 0, 0},
    {"SUB_COMP", 'C', 6, 0, 0},
    {"SUB_CONTAC", 'C', 32, 0, 0},
    {"STRA_AGENT", 'C', 6, 0, 0},
    {"PROPADD", 'C', 69, 0, 0},
    {"VENDOR", 'C', 69, 0, 0},
    {"PURCHASER", 'C', 69, 0, 0},
    {"HELD_BY", 'C', 69, 0, 0},
    {"REFEREDBY", 'C', 5, 0, 0},
    {"TRUSTEE", 'C', 70, 0, 0},
    {"BCVLAND", 'L', 1, 0, 0},
    {"DEVELOPNAM", 'C', 50, 0, 0},
    {"FROMCOMP", 'C', 6, 0, 0},
    {"FROMCODE", 'C', 6, 0, 0},
    {"V_REALCOMP", 'C', 6, 0, 0},
    {"V_REALCODE", 'C', 6, 0, 0},
    {"V_SETTCOMP", 'C', 6, 0, 0},
    {"P_REALCOMP", 'C', 6, 0, 0},
    {"P_REALCODE", 'C', 6, 0, 0},
    {"P_SETTCOMP", 'C', 6, 0, 0},
    {"OLDREFNUM", 'C', 9, 0, 0},
    {"LEDGERREF", 'C', 9, 0, 0},
    {"REFEREDBY2", 'C', 5, 0, 0},
    {"POSTCODE", 'C', 4, 0, 0},
    {"FILELOC", 'C', 25, 0, 0},
    {"VENDPASS", 'C', 8, 0, 0},
    {"PURCHPASS", 'C', 8, 0, 0},
    {"FILETYPE", 'N', 1, 0, 0},
    {"PURCHCODE", 'C', 6, 0, 0},
    {"VENDCODE", 'C', 6, 0, 0},
    {"P_EMAIL", 'C', 50, 0, 0},
    {"V_EMAIL", 'C', 50, 0, 0},
    {"P_MOBILE", 'C', 14, 0, 0},
    {"V_MOBILE", 'C', 14, 0, 0},
    {"NONISSUE", 'L', 1, 0, 0},
    {"FEEWITHGST", 'L', 1, 0, 0},
    {"BUSSNAME", 'C', 128, 0, 0},
    {"MAGENTCODE", 'C', 6, 0, 0},
    {"REGOINCGST", 'L', 1, 0, 0},
    {"STRATACNEW", 'L', 1, 0, 0},
    {"NONS147", 'L', 1, 0, 0},
    {"FROMNAME", 'C', 40, 0, 0},
    {"V_REALNAME", 'C', 40, 0, 0},
    {"V_SETTNAME", 'C', 40, 0, 0},
    {"P_REALNAME", 'C', 40, 0, 0},
    {"P_SETTNAME", 'C', 40, 0, 0},
    {"PFLAGS", 'N', 5, 0, 0},
    {"STATUS", 'C', 1, 0, 0},
    {"STRATA", 'L', 1, 0, 0},
    {"INACTIVE", 'L', 1, 0, 0},
    {"LL_NAME", 'C', 40, 0, 0},
    {"LL_ADDR1", 'C', 60, 0, 0},
    {"LL_ADDR2", 'C', 60, 0, 0},
    {"LL_ADDR3", 'C', 60, 0, 0},
    {"BUS_REGNO", 'C', 30, 0, 0},
    {"BUS_BILLS1", 'C', 30, 0, 0},
    {"BUS_BILLS2", 'C', 30, 0, 0},
    {"BUS_MAGENT", 'C', 6, 0, 0},
    {"ADDRESS1", 'C', 50, 0, 0},
    {"ADDRESS2", 'C', 50, 0, 0},
    {"ADDRESS3", 'C', 50, 0, 0},
    {"ADDRESS4", 'C', 50, 0, 0},
    {"COMMENTS", 'C', 300, 0, 0},
    {"ACTINGFOR", 'C', 1, 0, 0},
    {"UNITNUM", 'C', 20, 0, 0},
    {"STREETNUM", 'C', 10, 0, 0},
    {"STREETNAME", 'C', 50, 0, 0},
    {"STREETTYPE", 'C', 20, 0, 0},
    {"SUBURB", 'C', 40, 0, 0},
    {"NEWPOST", 'C', 4, 0, 0},
    {"VERSION", 'N', 2, 0, 0},
    {"UCATEGORY", 'C', 20, 0, 0},
    {"ADDCONTACT", 'M', 10, 0, 0},
    {"BPAYBUYER", 'C', 14, 0, 0},
    {"BPAYSELLER", 'C', 14, 0, 0},
    {"", 0, 0, 0, 0},
};

// purch: 27 fields.
const SchemaField kPurchFields[] = {
    {"NAME", 'C', 100, 0, 0},
    {"EMAIL", 'C', 50, 0, 0},
    {"CLIENTCODE", 'C', 6, 0, 0},
    {"ORDERNUM", 'N', 2, 0, 0},
    {"TITLETYPE", 'C', 1, 0, 0},
    {"TAXINVOICE", 'L', 1, 0, 0},
    {"SINGPLCOMP", 'C', 1, 0, 0},
    {"CAPACITY", 'C', 128, 0, 0},
    {"UCATEGORY", 'C', 20, 0, 0},
    {"UNITNUM", 'C', 20, 0, 0},
    {"STREETNUM", 'C', 10, 0, 0},
    {"STREETNAME", 'C', 50, 0, 0},
    {"STREETTYPE", 'C', 20, 0, 0},
    {"SUBURB", 'C', 40, 0, 0},
    {"STATE", 'C', 10, 0, 0},
    {"COUNTRY", 'C', 20, 0, 0},
    {"PCODE", 'C', 4, 0, 0},
    {"O_UNITNUM", 'C', 20, 0, 0},
    {"O_STRTNUM", 'C', 10, 0, 0},
    {"O_STRTNME", 'C', 50, 0, 0},
    {"O_STRTTYP", 'C', 20, 0, 0},
    {"O_SUBURB", 'C', 40, 0, 0},
    {"O_STATE", 'C', 10, 0, 0},
    {"O_COUNTRY", 'C', 20, 0, 0},
    {"O_PCODE", 'C', 4, 0, 0},
    {"OCATEGORY", 'C', 20, 0, 0},
    {"VERSION", 'N', 2, 0, 0},
    {"", 0, 0, 0, 0},
};

// quotes: 98 fields.
const SchemaField kQuotesFields[] = {
    {"PARA26FLAG", 'L', 1, 0, 0},
    {"EMAIL", 'C', 50, 0, 0},
    {"COMMENTS", 'C', 512, 0, 0},
    {"QUOTEBY", 'C', 20, 0, 0},
    {"STATUS", 'N', 1, 0, 0},
    {"REPSCODE", 'C', 6, 0, 0},
    {"REFFCODE", 'C', 6, 0, 0},
    {"ADVERTISE", 'N', 11, 2, 0},
    {"REGO", 'N', 11, 2, 0},
    {"NOMINFEE", 'N', 10, 2, 0},
    {"NOMINFLAG", 'L', 1, 0, 0},
    {"CLAUS42YN", 'L', 1, 0, 0},
    {"CLAUS42", 'N', 10, 2, 0},
    {"CLAUS42GST", 'N', 10, 2, 0},
    {"CLAUS42C", 'C', 1, 0, 0},
    {"VCOUR", 'N', 10, 2, 0},
    {"VCOURGST", 'N', 10, 2, 0},
    {"VCOURC", 'C', 1, 0, 0},
    {"VCOMPS", 'N', 10, 2, 0},
    {"VCOMPSGST", 'N', 10, 2, 0},
    {"VCOMPSC", 'C', 1, 0, 0},
    {"PCOUR", 'N', 10, 2, 0},
    {"PCOURGST", 'N', 10, 2, 0},
    {"PCOURC", 'C', 1, 0, 0},
    {"PCOMPS", 'N', 10, 2, 0},
    {"PCOMPSGST", 'N', 10, 2, 0},
    {"PCOMPSC", 'C', 1, 0, 0},
    {"DLICL42", 'N', 10, 2, 0},
    {"DLICL42GST", 'N', 10, 2, 0},
    {"DLICL42C", 'C', 1, 0, 0},
    {"VOTHER", 'N', 10, 2, 0},
    {"VOTHERGST", 'N', 10, 2, 0},
    {"POTHER", 'N', 10, 2, 0},
    {"POTHERGST", 'N', 10, 2, 0},
    {"VPOSTAGE", 'N', 10, 2, 0},
    {"VPOSTC", 'C', 1, 0, 0},
    {"VPOSTGST", 'N', 10, 2, 0},
    {"PPOSTAGE", 'N', 10, 2, 0},
    {"PPOSTC", 'C', 1, 0, 0},
    {"PPOSTGST", 'N', 10, 2, 0},
    {"VPHONE", 'N', 10, 2, 0},
    {"VPHONC", 'C', 1, 0, 0},
    {"VPHONGST", 'N', 10, 2, 0},
    {"PPHONE", 'N', 10, 2, 0},
    {"PPHONC", 'C', 1, 0, 0},
    {"PPHONGST", 'N', 10, 2, 0},
    {"VPHOTO", 'N', 10, 2, 0},
    {"VPHOTOC", 'C', 1, 0, 0},
    {"VPHOTGST", 'N', 10, 2, 0},
    {"PPHOTO", 'N', 10, 2, 0},
    {"PPHOTOC", 'C', 1, 0, 0},
    {"PPHOTGST", 'N', 10, 2, 0},
    {"VBANKCHFEE", 'N', 10, 2, 0},
    {"VBANKCHC", 'C', 1, 0, 0},
    {"VBANKCHGST", 'N', 10, 2, 0},
    {"PBANKCHFEE", 'N', 10, 2, 0},
    {"PBANKCHC", 'C', 1, 0, 0},
    {"PBANKCHGST", 'N', 10, 2, 0},
    {"VTITLEC", 'C', 1, 0, 0},
    {"VTITLEGST", 'N', 10, 2, 0},
    {"VTITLE", 'N', 10, 2, 0},
    {"PTITLEC", 'C', 1, 0, 0},
    {"PTITLEGST", 'N', 10, 2, 0},
    {"PTITLE", 'N', 10, 2, 0},
    {"CL42ENQFEE", 'N', 10, 2, 0},
    {"CL42ENQC", 'C', 1, 0, 0},
    {"CL42ENQGST", 'N', 10, 2, 0},
    {"SHIRENQFEE", 'N', 10, 2, 0},
    {"SHIRENQC", 'C', 1, 0, 0},
    {"SHIRENQGST", 'N', 10, 2, 0},
    {"WAWAENQFEE", 'N', 10, 2, 0},
    {"WAWAENQC", 'C', 1, 0, 0},
    {"WAWAENQGST", 'N', 10, 2, 0},
    {"LTAXENQFEE", 'N', 10, 2, 0},
    {"LTAXENQC", 'C', 1, 0, 0},
    {"LTAXENQGST", 'N', 10, 2, 0},
    {"STRAENQFEE", 'N', 10, 2, 0},
    {"STRAENQC", 'C', 1, 0, 0},
    {"STRAENQGST", 'N', 10, 2, 0},
    {"PROPUSAGE", 'C', 1, 0, 0},
    {"STAMPCONC", 'N', 10, 2, 0},
    {"VBUSINESS", 'L', 1, 0, 0},
    {"FEEWITHGST", 'L', 1, 0, 0},
    {"ROUNDUP", 'L', 1, 0, 0},
    {"AQBENQFEE", 'N', 10, 2, 0},
    {"AQBENQC", 'C', 1, 0, 0},
    {"AQBENQGST", 'N', 10, 2, 0},
    {"BWBENQFEE", 'N', 10, 2, 0},
    {"BWBENQC", 'C', 1, 0, 0},
    {"BWBENQGST", 'N', 10, 2, 0},
    {"UCATEGORY", 'C', 20, 0, 0},
    {"UNITNUM", 'C', 20, 0, 0},
    {"STREETNUM", 'C', 10, 0, 0},
    {"STREETNAME", 'C', 50, 0, 0},
    {"STREETTYPE", 'C', 20, 0, 0},
    {"SUBURB", 'C', 40, 0, 0},
    {"NEWPOST", 'C', 4, 0, 0},
    {"VERSION", 'N', 2, 0, 0},
    {"", 0, 0, 0, 0},
};

// rates: 493 fields, the rows of the calculation state's member table that have a place in
// the version-79 list (core/rates_record_fields.h), in that order.
constexpr std::array<SchemaField, kRatesV79FieldCount + 1> kRatesFieldList = [] {
    // One record more than there are places, and the braces set every record to zero. A type of 0
    // therefore means two things while the list is built: a place no row has filled yet, and, in
    // the extra last record, the end of the list. The zeroing also supplies the end of each name
    // and the cleared `matched` flag, neither of which is written below.
    std::array<SchemaField, kRatesV79FieldCount + 1> out{};
    // The rows may stand in any order in the member table, since each one says where it belongs.
    // Moving a row there does not move its field in this list; changing its v79 number does, and
    // with it the order in which missing fields are appended to a rates table.
    for (const RatesRecordField& f : kRatesRecordFields) {
        // A v79 of 0 marks a member that has no field in this list. The test must come before the
        // index is worked out, because 0 - 1 converted to size_t is a huge index, and the array
        // would be read outside its bounds.
        if (f.v79 == 0) continue;
        // Places count from 1 and the array from 0: place 1 goes to out[0] and place 493 to
        // out[492], which leaves out[493] as the end record. The array is built during
        // compilation, so an index beyond it stops the build instead of writing to other memory.
        SchemaField& s = out[size_t(f.v79 - 1)];
        // Copies at most ten characters, so the eleventh byte of the name stays zero and ends it.
        // A shorter name stops at its own zero, and the bytes after it are zero already. Written
        // as a plain loop because it has to run during compilation. ListName reads the same ten
        // characters when EnsureTableFields compares names.
        for (int i = 0; i < 10 && f.name[i]; ++i) s.name[i] = f.name[i];
        // Besides giving the field its type, a value other than 0 here marks the place as filled.
        // EveryPlaceFilledOnce relies on that, and so does the count in EnsureTableFields, which
        // stops at the first type of 0.
        s.type = f.type;
        // The least width a stored field of the same type will have after the upgrade if it is a C
        // or N field; Redefined leaves a wider one as it is.
        s.width = f.width;
        // Unlike the width, the decimals replace the stored ones even when the stored field has
        // more, so lowering the number in the member table makes existing rates tables be
        // restructured.
        s.decimals = f.decimals;
    }
    // The lambda is called on the spot and its result initialises a constexpr array, so the
    // finished list is part of the program. Nothing has to run at start-up before DatabaseSchema
    // can point at it.
    return out;
}();
// Checks the finished list and not the member table. If two of exactly 493 placed rows claimed the
// same place, the later would overwrite the earlier and some other place would stay empty, which
// the loop reports. A row given place 494 would land on the end record, which the last test
// reports.
constexpr bool EveryPlaceFilledOnce() {
    // An empty place would cut the list short for its readers: with place 200 unfilled,
    // EnsureTableFields would count 199 fields and never look at the ones after it, so those would
    // be neither added nor redefined.
    for (int i = 0; i < kRatesV79FieldCount; ++i)
        if (kRatesFieldList[size_t(i)].type == 0) return false;
    // The record after the last place must still have type 0. Without it the count in
    // EnsureTableFields would run past the end of the copy that ApplyDatabaseSchema makes.
    return kRatesFieldList[size_t(kRatesV79FieldCount)].type == 0;
}
// Makes a mistake in the v79 numbers a build error rather than a rates table with fields missing.
// After adding a field to the member table, give it the next free place and raise
// kRatesV79FieldCount with it; doing one without the other fails here or in the indexing above.
static_assert(EveryPlaceFilledOnce(), "each place of the version-79 list is one field's");
// A std::array does not turn into a pointer by itself as the plain arrays do, so this name lets
// the step table refer to the rates list in the same way as the others. It points into an array
// with static lifetime and stays valid throughout.
const SchemaField* const kRatesFields = kRatesFieldList.data();

// reprlist: 9 fields.
const SchemaField kReprlistFields[] = {
    {"EMAIL", 'C', 50, 0, 0},
    {"NAME", 'C', 67, 0, 0},
    {"TELMOBI", 'C', 12, 0, 0},
    {"COMPCODE", 'C', 6, 0, 0},
    {"LEDGERNUM", 'C', 9, 0, 0},
    {"NAMECODE", 'C', 8, 0, 0},
    {"REPPASS", 'C', 8, 0, 0},
    {"OFFICE", 'C', 20, 0, 0},
    {"INACTIVE", 'L', 1, 0, 0},
    {"", 0, 0, 0, 0},
};

// referedbylist: 25 fields.
const SchemaField kReferedbylistFields[] = {
    {"PHYS_ADD1", 'C', 40, 0, 0},
    {"PHYS_ADD2", 'C', 40, 0, 0},
    {"PHYS_ADD3", 'C', 40, 0, 0},
    {"CONVEY", 'C', 10, 0, 0},
    {"COMPNAME", 'C', 40, 0, 0},
    {"INACTIVE", 'L', 1, 0, 0},
    {"UCATEGORY", 'C', 20, 0, 0},
    {"UNITNUM", 'C', 20, 0, 0},
    {"STREETNUM", 'C', 10, 0, 0},
    {"STREETNAME", 'C', 50, 0, 0},
    {"STREETTYPE", 'C', 20, 0, 0},
    {"SUBURB", 'C', 40, 0, 0},
    {"STATE", 'C', 10, 0, 0},
    {"COUNTRY", 'C', 20, 0, 0},
    {"PCODE", 'C', 4, 0, 0},
    {"O_UNITNUM", 'C', 20, 0, 0},
    {"O_STRTNUM", 'C', 10, 0, 0},
    {"O_STRTNME", 'C', 50, 0, 0},
    {"O_STRTTYP", 'C', 20, 0, 0},
    {"O_SUBURB", 'C', 40, 0, 0},
    {"O_STATE", 'C', 10, 0, 0},
    {"O_COUNTRY", 'C', 20, 0, 0},
    {"O_PCODE", 'C', 4, 0, 0},
    {"OCATEGORY", 'C', 20, 0, 0},
    {"VERSION", 'N', 2, 0, 0},
    {"", 0, 0, 0, 0},
};

// settbook: 4 fields.
const SchemaField kSettbookFields[] = {
    {"COMPLETED", 'C', 1, 0, 0},
    {"COMMENT", 'C', 50, 0, 0},
    {"BUYERCONF", 'L', 1, 0, 0},
    {"SELLCONF", 'L', 1, 0, 0},
    {"", 0, 0, 0, 0},
};

// vendor: 27 fields.
const SchemaField kVendorFields[] = {
    {"NAME", 'C', 100, 0, 0},
    {"EMAIL", 'C', 50, 0, 0},
    {"CLIENTCODE", 'C', 6, 0, 0},
    {"ORDERNUM", 'N', 2, 0, 0},
    {"TITLETYPE", 'C', 1, 0, 0},
    {"TAXINVOICE", 'L', 1, 0, 0},
    {"SINGPLCOMP", 'C', 1, 0, 0},
    {"CAPACITY", 'C', 128, 0, 0},
    {"UCATEGORY", 'C', 20, 0, 0},
    {"UNITNUM", 'C', 20, 0, 0},
    {"STREETNUM", 'C', 10, 0, 0},
    {"STREETNAME", 'C', 50, 0, 0},
    {"STREETTYPE", 'C', 20, 0, 0},
    {"SUBURB", 'C', 40, 0, 0},
    {"STATE", 'C', 10, 0, 0},
    {"COUNTRY", 'C', 20, 0, 0},
    {"PCODE", 'C', 4, 0, 0},
    {"O_UNITNUM", 'C', 20, 0, 0},
    {"O_STRTNUM", 'C', 10, 0, 0},
    {"O_STRTNME", 'C', 50, 0, 0},
    {"O_STRTTYP", 'C', 20, 0, 0},
    {"O_SUBURB", 'C', 40, 0, 0},
    {"O_STATE", 'C', 10, 0, 0},
    {"O_COUNTRY", 'C', 20, 0, 0},
    {"O_PCODE", 'C', 4, 0, 0},
    {"OCATEGORY", 'C', 20, 0, 0},
    {"VERSION", 'N', 2, 0, 0},
    {"", 0, 0, 0, 0},
};

// lcheque: 6 fields.
const SchemaField kLchequeFields[] = {
    {"CHQBOOK", 'L', 1, 0, 0},
    {"CFLAG", 'C', 1, 0, 0},
    {"DETAILS", 'C', 60, 0, 0},
    {"EFTCHQ", 'L', 1, 0, 0},
    {"FIRSTFLAG", 'L', 1, 0, 0},
    {"NAME", 'C', 65, 0, 0},
    {"", 0, 0, 0, 0},
};

// ljournal: 1 field.
const SchemaField kLjournalFields[] = {
    {"DETAILS", 'C', 60, 0, 0},
    {"", 0, 0, 0, 0},
};

// lreceipt: 4 fields.
const SchemaField kLreceiptFields[] = {
    {"DETAILS", 'C', 60, 0, 0},
    {"FIRSTFLAG", 'L', 1, 0, 0},
    {"BANKCODE", 'C', 6, 0, 0},
    {"NAME", 'C', 65, 0, 0},
    {"", 0, 0, 0, 0},
};

// transact: 2 fields.
const SchemaField kTransactFields[] = {
    {"DETAILS", 'C', 60, 0, 0},
    {"NAME", 'C', 65, 0, 0},
    {"", 0, 0, 0, 0},
};

// trusprnt: 2 fields.
const SchemaField kTrusprntFields[] = {
    {"TEXTSIZE", 'N', 5, 0, 0},
    {"TEXT", 'C', 120, 0, 0},
    {"", 0, 0, 0, 0},
};

// trustacc: 21 fields.
const SchemaField kTrustaccFields[] = {
    {"CFREETEXT", 'C', 63, 0, 0},
    {"RFREETEXT", 'C', 63, 0, 0},
    {"PNOTEPAD", 'L', 1, 0, 0},
    {"BANKLINE1", 'C', 63, 0, 0},
    {"BANKLINE2", 'C', 63, 0, 0},
    {"INCTAXINV", 'L', 1, 0, 0},
    {"SPLITDISB", 'L', 1, 0, 0},
    {"AUTOJOURN", 'L', 1, 0, 0},
    {"BALCHEQUE", 'L', 1, 0, 0},
    {"AUTOAMTPR", 'L', 1, 0, 0},
    {"EOMSUMMARY", 'L', 1, 0, 0},
    {"SETTFEEACT", 'C', 9, 0, 0},
    {"DAYSCLEAR", 'N', 2, 0, 0},
    {"BANKACN", 'C', 30, 0, 0},
    {"BANKABN", 'C', 30, 0, 0},
    {"FLAGS1", 'N', 5, 0, 0},
    {"ONLINESTAM", 'L', 1, 0, 0},
    {"REGOONSTAT", 'L', 1, 0, 0},
    {"AUTOCREATE", 'L', 1, 0, 0},
    {"AUTOLAST", 'N', 2, 0, 0},
    {"GROUP_DISB", 'L', 1, 0, 0},
    {"", 0, 0, 0, 0},
};

// ucheque: 9 fields.
const SchemaField kUchequeFields[] = {
    {"ADD1", 'C', 50, 0, 0},
    {"ADD2", 'C', 50, 0, 0},
    {"ADD3", 'C', 50, 0, 0},
    {"PRESNTDATE", 'D', 8, 0, 0},
    {"EFTCHQ", 'L', 1, 0, 0},
    {"EOD_DONE", 'L', 1, 0, 0},
    {"CONVEY", 'C', 10, 0, 0},
    {"DRAWER", 'C', 10, 0, 0},
    {"NAME", 'C', 65, 0, 0},
    {"", 0, 0, 0, 0},
};

// ureceipt: 9 fields.
const SchemaField kUreceiptFields[] = {
    {"ADD1", 'C', 50, 0, 0},
    {"ADD2", 'C', 50, 0, 0},
    {"ADD3", 'C', 50, 0, 0},
    {"PRESNTDATE", 'D', 8, 0, 0},
    {"EOD_DONE", 'L', 1, 0, 0},
    {"CONVEY", 'C', 10, 0, 0},
    {"DRAWER", 'C', 10, 0, 0},
    {"TYPE", 'C', 1, 0, 0},
    {"NAME", 'C', 65, 0, 0},
    {"", 0, 0, 0, 0},
};

// MiscItems: 1 field.
const SchemaField kMiscItemsFields[] = {
    {"TEXTLINE", 'C', 50, 0, 0},
    {"", 0, 0, 0, 0},
};

// SpecCond: 1 field.
const SchemaField kSpecCondFields[] = {
    {"TEXTLINE", 'C', 128, 0, 0},
    {"", 0, 0, 0, 0},
};

// TitleEnc: 1 field.
const SchemaField kTitleEncFields[] = {
    {"TEXTLINE", 'C', 200, 0, 0},
    {"", 0, 0, 0, 0},
};

// AutoJOpt: 1 field.
const SchemaField kAutoJOptFields[] = {
    {"DISBLEDGER", 'C', 9, 0, 0},
    {"", 0, 0, 0, 0},
};

// SmsStrings: 1 field.
const SchemaField kSmsStringsFields[] = {
    {"TEXTLINE", 'C', 256, 0, 0},
    {"", 0, 0, 0, 0},
};

// ibatrans: 4 fields.
const SchemaField kIbatransFields[] = {
    {"REC_NUM", 'N', 6, 0, 0},
    {"BEHALF_OF", 'C', 50, 0, 0},
    {"NAME", 'C', 65, 0, 0},
    {"DETAILS", 'C', 60, 0, 0},
    {"", 0, 0, 0, 0},
};

// localauthority: 20 fields.
const SchemaField kLocalauthorityFields[] = {
    {"RATESFLAG", 'N', 1, 0, 0},
    {"UNITNUM", 'C', 20, 0, 0},
    {"STREETNUM", 'C', 10, 0, 0},
    {"STREETNAME", 'C', 50, 0, 0},
    {"STREETTYPE", 'C', 20, 0, 0},
    {"SUBURB", 'C', 40, 0, 0},
    {"STATE", 'C', 10, 0, 0},
    {"COUNTRY", 'C', 20, 0, 0},
    {"PCODE", 'C', 4, 0, 0},
    {"O_UNITNUM", 'C', 20, 0, 0},
    {"O_STRTNUM", 'C', 10, 0, 0},
    {"O_STRTNME", 'C', 50, 0, 0},
    {"O_STRTTYP", 'C', 20, 0, 0},
    {"O_SUBURB", 'C', 40, 0, 0},
    {"O_STATE", 'C', 10, 0, 0},
    {"O_COUNTRY", 'C', 20, 0, 0},
    {"O_PCODE", 'C', 4, 0, 0},
    {"VERSION", 'N', 2, 0, 0},
    {"UCATEGORY", 'C', 20, 0, 0},
    {"OCATEGORY", 'C', 20, 0, 0},
    {"", 0, 0, 0, 0},
};

// clients: 24 fields.
const SchemaField kClientsFields[] = {
    {"DOBDate", 'D', 8, 0, 0},
    {"TITLE", 'C', 16, 0, 0},
    {"CIVDATE", 'D', 8, 0, 0},
    {"UNITNUM", 'C', 20, 0, 0},
    {"STREETNUM", 'C', 10, 0, 0},
    {"STREETNAME", 'C', 50, 0, 0},
    {"STREETTYPE", 'C', 20, 0, 0},
    {"SUBURB", 'C', 40, 0, 0},
    {"STATE", 'C', 10, 0, 0},
    {"COUNTRY", 'C', 20, 0, 0},
    {"PCODE", 'C', 4, 0, 0},
    {"O_UNITNUM", 'C', 20, 0, 0},
    {"O_STRTNUM", 'C', 10, 0, 0},
    {"O_STRTNME", 'C', 50, 0, 0},
    {"O_STRTTYP", 'C', 20, 0, 0},
    {"O_SUBURB", 'C', 40, 0, 0},
    {"O_STATE", 'C', 10, 0, 0},
    {"O_COUNTRY", 'C', 20, 0, 0},
    {"O_PCODE", 'C', 4, 0, 0},
    {"VERSION", 'N', 2, 0, 0},
    {"UCATEGORY", 'C', 20, 0, 0},
    {"OCATEGORY", 'C', 20, 0, 0},
    {"CIVLOCATE", 'C', 40, 0, 0},
    {"CIVPERSON", 'C', 40, 0, 0},
    {"", 0, 0, 0, 0},
};

// newIntBear: 1 field.
const SchemaField kNewIntBearFields[] = {
    {"UCATEGORY", 'C', 20, 0, 0},
    {"", 0, 0, 0, 0},
};

// clientciv: 5 fields.
const SchemaField kClientcivFields[] = {
    {"Doc_Num", 'C', 254, 0, 0},  // holds the protected form of a document's number or name
    {"ID_BY", 'C', 64, 0, 0},
    {"ID_LOC", 'C', 64, 0, 0},
    {"USE", 'L', 1, 0, 0},
    {"SITED", 'D', 8, 0, 0},
    {"", 0, 0, 0, 0},
};

}  // namespace

// The steps in the order they are applied. Each count leaves out the end record and must equal the
// list's length, because ApplyDatabaseSchema copies count + 1 records: step 1 has 3 fields and
// copies 4. A smaller count would lose the end record, a larger one would read past the array. A
// live table and its archive twin share a list, as steps 3 and 4 do, so one edit changes both. The
// number in each trailing comment is the failedStep value reported for that row. A new step also
// needs kSchemaSteps raised.
const SchemaStep DatabaseSchema[kSchemaSteps] = {
    {7, kSearchFields, 3, "search", ""},  // 1 search
    {25, kUsersFields, 29, "users", ""},  // 2 users
    {34, kRatesFields, 493, "rates", "vededove"},  // 3 rates
    {58, kRatesFields, 493, "arates", "archive"},  // 4 arates
    {31, kPropsFields, 77, "props", "vededove"},  // 5 props
    {56, kPropsFields, 77, "aprops", "archive"},  // 6 aprops
    {50, kTrustaccFields, 21, "trustacc", "trustadb"},  // 7 trustacc
    {49, kTrusprntFields, 2, "trusprnt", "trustadb"},  // 8 trusprnt
    {37, kSettbookFields, 4, "settbook", "vededove"},  // 9 settbook
    {39, kVendorFields, 27, "vendor", "vededove"},  // 10 vendor
    {59, kVendorFields, 27, "avendor", "archive"},  // 11 avendor
    {32, kPurchFields, 27, "purch", "vededove"},  // 12 purch
    {57, kPurchFields, 27, "apurch", "archive"},  // 13 apurch
    {29, kCondsFields, 99, "conds", "vededove"},  // 14 conds
    {55, kCondsFields, 99, "aconds", "archive"},  // 15 aconds
    {33, kQuotesFields, 98, "quotes", "vededove"},  // 16 quotes
    {0, kCompanyFields, 37, "company", ""},  // 17 company
    {1, kCompextrFields, 1, "compextr", ""},  // 18 compextr
    {10, kSettmiscFields, 44, "settmisc", ""},  // 19 settmisc
    {28, kBalanceFields, 72, "balance", "vededove"},  // 20 balance
    {54, kBalanceFields, 72, "abalance", "archive"},  // 21 abalance
    {52, kUchequeFields, 9, "ucheque", "trustadb"},  // 22 ucheque
    {53, kUreceiptFields, 9, "ureceipt", "trustadb"},  // 23 ureceipt
    {27, kAgendaFields, 6, "agenda", "vededove"},  // 24 agenda
    {42, kLchequeFields, 6, "lcheque", "trustadb"},  // 25 lcheque
    {45, kLreceiptFields, 4, "lreceipt", "trustadb"},  // 26 lreceipt
    {44, kLjournalFields, 1, "ljournal", "trustadb"},  // 27 ljournal
    {75, kMiscItemsFields, 1, "miscitems", ""},  // 28 MiscItems
    {76, kSpecCondFields, 1, "speccond", ""},  // 29 SpecCond
    {77, kTitleEncFields, 1, "titleenc", ""},  // 30 TitleEnc
    {78, kAutoJOptFields, 1, "autojopt", ""},  // 31 AutoJOpt
    {36, kReferedbylistFields, 25, "referedbylist", "vededove"},  // 32 referedbylist
    {35, kReprlistFields, 9, "reprlist", "vededove"},  // 33 reprlist
    {48, kTransactFields, 2, "transact", "trustadb"},  // 34 transact
    {61, kTransactFields, 2, "atransact", "archive"},  // 35 atransact
    {15, kSetupFields, 47, "setup", ""},  // 36 setup
    {103, kLocalauthorityFields, 20, "localauthority", ""},  // 37 localauthority
    {88, kIbatransFields, 4, "ibatrans", "trustadb"},  // 38 ibatrans
    {92, kIbatransFields, 4, "aibatrans", "archive"},  // 39 aibatrans
    {80, kSmsStringsFields, 1, "smsstring", ""},  // 40 SmsStrings
    {104, kClientsFields, 24, "client", ""},  // 41 clients
    {108, kNewIntBearFields, 1, "newintbear", "trustadb"},  // 42 newIntBear
    {109, kNewIntBearFields, 1, "anewintbear", "archive"},  // 43 anewintbear
    {110, kClientcivFields, 5, "clientciv", ""},  // 44 clientciv
};
