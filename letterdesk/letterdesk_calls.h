// The work of the library's two exports, callable without the export layer: the caller has
// made the library's module current and its resources registered.
#pragma once

#include "letterdesk/letter_request.h"

#include "platform/win/win_types.h"

namespace letterdesk {

constexpr int kLetterdeskVersion = 21;

extern const char kNoTemplateNamedMessage[];
extern const char kNotATemplateFormat[];     // the name
extern const char kTemplateMissingFormat[];  // the name, the template folder
extern const char kTemplateNotLockedFormat[];  // the name

// The letter browser: the sheet's modal result (Cancel's identifier when the user closes it).
INT_PTR OpenLetterBrowser(LetterRequest request);
// One template generated without the sheet: false, with a message, for an empty name, one
// with neither ".DOT" nor ".TXT" in any case, or a template that cannot be found or made
// read-only; otherwise true once the generation step has run.
bool CallLetterFor(LetterRequest request, const CString& templateName);

}  // namespace letterdesk
