// The enumeration reading rule of the title-insurance binding: see enum_text.h.
#include "titlecover/enum_text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace frwn {

int EnumFromText(struct soap* soap, const char* text, const struct soap_code_map* values, long* code) {
    for (const soap_code_map* v = values; v->string; ++v) {
        if (std::strcmp(v->string, text) == 0) {
            *code = static_cast<long>(v->code);
            return SOAP_OK;
        }
    }
    if (!*text) {
        *code = 0;
        return SOAP_OK;
    }
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    // A number the enumeration's 32 bits cannot hold is refused rather than cut.
    if (end == text || *end || errno == ERANGE || n < INT_MIN || n > INT_MAX) return soap->error = SOAP_TYPE;
    *code = n;
    return SOAP_OK;
}

}  // namespace frwn
