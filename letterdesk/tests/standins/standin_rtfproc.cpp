// A stand-in text-template processor with the real one's export: it records its arguments
// and writes nothing. Built without ProcessDocument (STANDIN_WITHOUT_EXPORT) it is a library
// that loads but cannot be called.
#include "letterdesk/tests/standins/standin_rtfproc.h"

#include "platform/mfc/file.h"

namespace {
StandInRtfRecord g_record;
}  // namespace

extern "C" __attribute__((visibility("default"))) StandInRtfRecord* StandInRtfCall() { return &g_record; }

#ifndef STANDIN_WITHOUT_EXPORT
extern "C" __attribute__((visibility("default"))) bool ProcessDocument(
    std::string templatePath, std::string outputPath, const std::string* names, const std::string* values,
    int count, int flags, std::string prolog, std::string info, std::string bodyDefaults, std::string pageSetup) {
    ++g_record.calls;
    g_record.templatePath = templatePath;
    g_record.outputPath = outputPath;
    g_record.names.assign(names, names + count);
    g_record.values.assign(values, values + count);
    g_record.count = count;
    g_record.flags = flags;
    g_record.prolog = prolog;
    g_record.info = info;
    g_record.bodyDefaults = bodyDefaults;
    g_record.pageSetup = pageSetup;
    g_record.workFile.clear();
    CFile work;
    if (work.Open(templatePath.c_str(), CFile::modeRead | CFile::typeBinary)) {
        char buffer[4096];
        for (UINT n; (n = work.Read(buffer, sizeof buffer)) > 0;) g_record.workFile.append(buffer, n);
        work.Close();
    }
    return true;
}
#endif
