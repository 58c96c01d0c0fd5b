// Adding the sellers and buyers of all settlement files as clients, offered once when the
// office switches on "Automatic Linking of Client to Company File". Every seller and buyer
// row with FLAG set whose name no live client has becomes a new client with the next code
// of one letter and three digits ("%c%03d": A000 is 0, A999 999, B000 1000, up to Z999).
#pragma once

class CSettlementDoc;

// Asks both questions first; on No, or when a table or index does not open (the opener has
// reported it), adds nothing. The clients table is locked once for the whole run: when
// another station holds it, "Error Locking Company File" and nothing is added. Codes that a
// live company or authority holds are passed over; a row whose append cannot start is left
// out. Returns the number of clients added.
int AddPartiesAsClients(CSettlementDoc& doc);

// The number of a code of this scheme: the letter's place (A 0) x 1000 plus the leading
// digits after it (0 when none); -1 for a code that does not begin with a capital letter.
int ClientCodeNumber(const char* code);
