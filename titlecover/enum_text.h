// How the title-insurance binding reads an enumeration's text (attribute value or element
// content): the exact value string of the list gives its code; otherwise a text that reads
// wholly as a decimal integer (strtol: leading blanks and a sign allowed, nothing after the
// digits) is the code itself, also outside the list; an empty text is code 0. Anything else
// is the data-type error (4), also left in the context. Every generated reader calls this
// (the build replaces the generator's own readers, which refuse numbers outside the list
// and empty texts and allow trailing blanks).
#pragma once

#include <stdsoap2.h>

namespace frwn {

// `values` is the generated table, ended by a null string. On 0, *code holds the code.
int EnumFromText(struct soap* soap, const char* text, const struct soap_code_map* values, long* code);

}  // namespace frwn
