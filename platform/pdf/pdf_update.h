// Pages and outline entries appended to a file as an incremental update: the file's bytes
// stay as they are, and the added pages' objects, the new versions of the few objects that
// change (page tree root, outline root and its last entry, the catalog when it gains an
// outline) and a cross-reference section of their own follow them. Joining a part to a
// report set then costs what the part costs, however long the set has grown. Internal to
// platform/pdf.
//
// Invariants:
//  1. The file's own bytes are the first bytes of the result, unchanged; its objects keep
//     their numbers and the new ones are numbered from its trailer's /Size on.
//  2. The new cross-reference section is of the file's own kind (table or stream) and points
//     back to the file's last one (/Prev); /Root, /Info, /Encrypt and /ID stay the file's.
//  3. With a file key every string and stream of the update is encrypted with it (revision 6:
//     AES-256, one random initial vector each), as the file's own are; a cross-reference
//     stream never is.
//  4. An added page gets the page tree root as its parent and carries every attribute it
//     inherited in its own file, so it looks as it did there.
//  5. Whatever the update cannot carry exactly gives no result, and the caller writes the
//     whole file instead.
#pragma once

#include "platform/pdf/pdf_writer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPDF;

namespace pdf::detail {

struct UpdateRequest {
    // Every page of each, in order, after the file's last page.
    std::vector<std::shared_ptr<QPDF>> appended;
    // Top-level entries after the file's own; page indexes count the appended pages too.
    std::vector<OutlinePart> outlines;
};

// The bytes to write after `fileBytes` (the bytes `file` was read from); `fileKey` is the
// file's encryption key, empty for a file without protection. nullopt when an update cannot
// give the result exactly (see invariant 5).
std::optional<std::string> incrementalUpdate(QPDF& file, const std::string& fileBytes, const std::string& fileKey,
                                             const UpdateRequest& request);

}  // namespace pdf::detail
