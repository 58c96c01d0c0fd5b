// The two value formatters and the company question test. See merge_format.h.
#include "letterdesk/merge_format.h"

namespace letterdesk {

namespace {

// One pass from the left: four blanks become two.
void SingleSpace(CString& text) { text.Replace("  ", " "); }

int FindDear(const CString& value) {
    CString upper = value;
    // Searching a copy in capitals finds the greeting in any case, and the position holds in the
    // original because the length does not change.
    upper.MakeUpper();
    return upper.Find("DEAR ");
}

}  // namespace

CString FormatWordValue(const CString& value, int flags) {
    CString text = value;
    if ((flags & STYLE_DEAR) && !value.IsEmpty()) {
        int p = FindDear(value);
        if (p >= 0) {
            // Skips the five characters of \"Dear \" and drops whatever stood before them: \"My
            // Dear Ann\" gives \"Ann\".
            text = value.Mid(p + 5);
            text.TrimLeft(' ');
        }
    }
    if (flags & STYLE_SINGLE_SPACE) SingleSpace(text);
    text.Replace('"', '\'');
    if (!text.IsEmpty() && text[0] == ',') {
        text.SetAt(0, ' ');
        text.TrimLeft(' ');
    }
    if (text.Find('\\') >= 0) text.Replace("\\", "\\\\");
    return text;
}

CString FormatTextValue(const CString& value, int flags) {
    CString text = value;
    // \"Mr Smith\" becomes \"Dear Mr Smith\", while an empty value stays empty rather than turning
    // into a bare greeting.
    if ((flags & STYLE_DEAR) && !value.IsEmpty() && FindDear(value) < 0) text = "Dear " + value;
    // Runs after the greeting is added, so that \"Dear \" is put in capitals as well.
    if (flags & STYLE_UPPER) text.MakeUpper();
    if (flags & STYLE_SINGLE_SPACE) SingleSpace(text);
    return text;
}

bool AskCompanyInUse(const MergeCatalogue& catalogue) {
    for (int i = 0; i < catalogue.GeneralFieldCount; ++i) {
        const MergeField& f = catalogue.GeneralMergeFields[size_t(i)];
        if (f.Key.Left(10) == "ASKCOMPANY" && MergeCatalogue::IsInUse(f)) return true;
    }
    return false;
}

}  // namespace letterdesk
