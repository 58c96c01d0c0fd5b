// What the stand-in text-template processor was last given: the test reads it through
// StandInRtfCall after loading the stand-in again (it stays mapped after its unload).
#pragma once

#include <string>
#include <vector>

struct StandInRtfRecord {
    int calls = 0;
    std::string templatePath, outputPath;
    std::vector<std::string> names, values;
    int count = 0, flags = 0;
    std::string prolog, info, bodyDefaults, pageSetup;
    std::string workFile;  // the work file's text at the call
};

using StandInRtfCallFunction = StandInRtfRecord* (*)();
