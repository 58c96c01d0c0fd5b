// The passwords a log-on checks, in one copy for the main program, NorvaSetup and the
// administration program: the users' log-on passwords (USERPASS) and the administrator
// password as salted one-way hashes, the installation's master password kept only as its
// hash in the machine-wide settings, and the older complement form read back once.
#pragma once

#include "platform/mfc/cstring.h"

// The stored form of a log-on password: a salted one-way hash of the password in capitals.
// Empty when it cannot be made.
CString HashLogOnPassword(const CString& password);
// True when `typed` (compared in capitals) matches a stored hash.
bool LogOnPasswordMatches(const CString& storedHash, const CString& typed);
// True when the stored text (trailing blanks aside) has the hash form HashLogOnPassword makes.
bool IsLogOnPasswordHash(const CString& stored);

// The installation's master password: its hash in the machine-wide settings, chosen once at
// installation. Nothing is built in: without one, no master password is accepted.
bool HasMasterPassword();
bool StoreMasterPassword(const CString& password);
bool MasterPasswordMatches(const CString& typed);

// Every byte b replaced by 255 - b; applied twice it gives the text back. Older offices kept
// passwords in this form: it is only read, to turn such a value into a hash, never written.
CString ScramblePassword(const CString& text);
