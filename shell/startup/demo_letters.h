// The demo office's own letter templates, in the text-template form the letters library
// merges without a word processor: the five statement and cheque-split letters that the
// setup record names, a general letter to the seller and to the buyer, a receipt covering
// letter and the letterhead they include. Each is registered in the office's letter list.
#pragma once

#include <vector>

namespace shell {

struct DemoLetter {
    const char* fileName;    // in the template folder, "(CODE) Name.txt"
    const char* setupField;  // the setup record's field that names it, or null
    const char* listName;    // its entry in the letter list, or null (an include)
    int number;              // the letter list's number
    const char* text;
};

const std::vector<DemoLetter>& DemoLetters();

}  // namespace shell
