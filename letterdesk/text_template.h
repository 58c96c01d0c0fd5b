// The text-template route: a ".txt" template's questions are asked, the file's values
// gathered, and the names and values handed with the RTF page, fonts and document
// information to the text-template processor, which writes and opens the letter.
#pragma once

#include "letterdesk/merge_field.h"
#include "letterdesk/role_groups.h"

struct CODE4;

namespace letterdesk {

constexpr int kTextPairRoom = 5000;

enum class TextRouteResult {
    Done,         // generated, or ended by the user's cancel of the questions or a failed log
    NoProcessor,  // the processor library cannot be loaded or lacks its export: try the Word route
    Stopped,      // the gather failed or its party choice was cancelled: the generation ends
};

// `templateName` is the template's file name in lower case, `stampText` the 16-character
// "%Y%m%d%H:%M:%S" of the generation; the generated code is taken and not used. `library` is
// the processor's file name ("rtfproc.dll", or a path for a test's stand-in). Every merge
// table is closed on return once the gather has run.
TextRouteResult RunTextTemplate(const CString& templateName, const CString& templateFolder, CODE4* engine,
                                const CString& databaseFolder, const CString& fileReference, int mode,
                                const CString& firmCode, int copies, const CString& userName,
                                const CString& stampText, const CString& generatedCode,
                                const CString& documentStorage, const CString& fileYear,
                                const CString& library = "rtfproc.dll", MergeCatalogue& catalogue = Catalogue(),
                                RoleGroupTexts& groups = RoleGroups());

// The margins in twips (left, right, top, bottom): a letter's or a draft's defaults, or the
// letter printer's set of the "PrinterConfig" settings in centimetres.
struct PageMargins {
    int Left, Right, Top, Bottom;
};
PageMargins LetterPageMargins(bool letter);

}  // namespace letterdesk
