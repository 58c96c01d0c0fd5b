// Printer lists (CUPS or a fixed list), stable bin numbers, painted print jobs and PDF
// printing over QPrinter.
#include "platform/print/print_system.h"

#include "platform/print/text_codec.h"
#include "platform/win/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintEngine>
#include <QPrinter>

#include <cups/cups.h>

#include <QTemporaryFile>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <mutex>
#include <thread>
#include <utility>

namespace print {

// ---------------------------------------------------------------- application and names

void ensureGuiApplication() {
    // Any existing application object is kept, since Qt allows one per process.
    if (QCoreApplication::instance()) return;
    // With no display and no platform chosen, Qt would end the process when it fails to start its
    // platform plugin, so the offscreen one is used. The last argument 0 keeps setenv from
    // replacing a value already there.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QGuiApplication holds references to argc and argv, so both must live as long as the
    // application, which is not deleted.
    static int argc = 1;
    static char name[] = "norva";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

namespace {

// Brings spellings of one key together, so they get one number: "Manual Feed" and "manual_feed"
// both become "manual-feed".
std::string normalisedKey(const std::string& key) {
    std::string k;
    for (char c : key) {
        // tolower is undefined for negative values, which a plain char above 127 can be.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == ' ' || c == '_') k += '-';
        else k += static_cast<char>(std::tolower(u));
    }
    return k;
}

// CUPS speaks UTF-8; the program's texts are Windows-1252.
std::string fromUtf8(const char* s) { return s ? toCp1252(QString::fromUtf8(s)) : std::string(); }
// The way back, used for text handed to CUPS and for the path of a file device.
QByteArray toUtf8(const std::string& s) { return fromCp1252(s).toUtf8(); }

// Counts bytes, which are whole characters in Windows-1252; UTF-8 text could be cut in the middle
// of one.
std::string cut(std::string s, size_t n) {
    if (s.size() > n) s.resize(n);
    return s;
}

}  // namespace

// Gives a bin key its number without any stored table of bins. Known keys have small fixed
// numbers, for instance "Manual Feed" gives 4. Any other key is hashed into 256 to 32255, so it
// cannot meet a known number, though two hashed keys can meet each other. Callers may keep these
// numbers, so changing the map, the normalising or the hash changes what a kept number means.
int BinNumberForName(const std::string& key) {
    static const std::map<std::string, int> kKnown = {
        {"upper", 1},          {"top", 1},           {"only-one", 1},
        {"lower", 2},          {"bottom", 2},        {"middle", 3},
        {"manual", 4},         {"manual-feed", 4},   {"by-pass-tray", 4},
        {"envelope", 5},       {"envelope-manual", 6}, {"auto", 7},
        {"automatic", 7},      {"tractor", 8},       {"small-format", 9},
        {"large-format", 10},  {"large-capacity", 11}, {"cassette", 14},
        {"form-source", 15}};
    std::string k = normalisedKey(key);
    auto it = kKnown.find(k);
    if (it != kKnown.end()) return it->second;
    uint32_t h = 2166136261u;  // FNV-1a: fixed, so numbers never change between builds
    for (unsigned char c : k) {
        h ^= c;
        h *= 16777619u;
    }
    // The remainder is at most 31999, so the largest result is 32255 and the cast to int cannot
    // overflow.
    return 256 + static_cast<int>(h % 32000u);
}

// Numbers the bins of one printer so that no two share a number. The first bin with a number keeps
// it and a later one moves up to the next free number: "manual" gets 4, "by-pass-tray" after it
// gets 5, and "envelope" after both gets 6. The order of the input therefore matters when keys
// collide. Past 32767 the search goes on from 256.
std::vector<PaperBin> NumberBins(const std::vector<std::pair<std::string, std::string>>& keyAndName) {
    std::vector<PaperBin> bins;
    std::set<int> used;
    for (const auto& [key, name] : keyAndName) {
        int n = BinNumberForName(key);
        while (used.count(n)) n = n >= 32767 ? 256 : n + 1;
        used.insert(n);
        // Only the shown name is cut; the key stays whole because it is sent back to the queue as
        // the media-source value.
        bins.push_back({cut(name, 24), key, n});
    }
    return bins;
}

namespace {
// Kept per thread, so a job printed on one thread does not change what another reads.
// PrintJob::Start and PrintPdfFile clear it and PrintJob::End fills it.
thread_local std::optional<JobOutcome> t_lastOutcome;
}  // namespace

std::optional<JobOutcome> lastJobOutcome() { return t_lastOutcome; }

// Must be called on the thread that printed, as it reads that thread's last outcome. Without one,
// as when Start found no printer, the general text is used.
std::string NotPrintedMessage(const std::string& pdfPath) {
    const std::string shown = "The PDF made for it is shown instead:\n" + win::displayPath(pdfPath);
    if (t_lastOutcome && !t_lastOutcome->completed())
        return "The document was not printed. " + JobOutcomeText(*t_lastOutcome) + "\n" + shown;
    return "The document was not printed: no printer is set up, or the printer could not be reached.\n" + shown;
}

// ---------------------------------------------------------------- the system in use

namespace {
// Not owned; null means CUPS. Whoever sets a system must keep it alive until it is replaced.
PrinterSystem* g_system = nullptr;
}

PrinterSystem& printerSystem() {
    static CupsPrinterSystem cups;
    return g_system ? *g_system : cups;
}

void setPrinterSystem(PrinterSystem* system) { g_system = system; }

// Remembers the system in use and restores it at the end, so scopes can be nested as long as they
// end in reverse order.
ScopedPrinterSystem::ScopedPrinterSystem(PrinterSystem& s) : m_prev(g_system) { g_system = &s; }
ScopedPrinterSystem::~ScopedPrinterSystem() { g_system = m_prev; }

// Asks for the whole list each time and compares names exactly, including case. The result is a
// copy, so it stays valid after the list is gone.
std::optional<PrinterInfo> FindPrinter(const std::string& name) {
    for (auto& p : printerSystem().printers())
        if (p.name == name) return p;
    return std::nullopt;
}

// ---------------------------------------------------------------- CUPS

namespace {

// Owns the destination array from CUPS. Pointers into it, such as those from cupsGetDest, are
// valid only while this object lives.
struct Dests {
    cups_dest_t* dests = nullptr;
    int count = 0;
    Dests() { count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests); }
    ~Dests() { cupsFreeDests(count, dests); }
};

}  // namespace

std::vector<PrinterInfo> CupsPrinterSystem::printers() {
    std::vector<PrinterInfo> out;
    Dests d;
    for (int i = 0; i < d.count; ++i) {
        cups_dest_t* dest = &d.dests[i];
        if (dest->instance) continue;  // an instance is a set of options, not a printer
        PrinterInfo info;
        info.name = fromUtf8(dest->name);
        const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options);
        // The port is the device address if CUPS gives one, else the queue's own address, else the
        // printer's name, so it is empty only if the name is.
        if (!uri) uri = cupsGetOption("printer-uri-supported", dest->num_options, dest->options);
        info.port = uri ? fromUtf8(uri) : info.name;
        // A queue that gives no details is still listed, just without bins and papers.
        if (cups_dinfo_t* dinfo = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
            std::vector<std::pair<std::string, std::string>> sources;
            if (ipp_attribute_t* a =
                    cupsFindDestSupported(CUPS_HTTP_DEFAULT, dest, dinfo, "media-source")) {
                for (int j = 0; j < ippGetCount(a); ++j) {
                    const char* key = ippGetString(a, j, nullptr);
                    if (!key) continue;
                    // The translated label is what users see; where CUPS has none, the key stands
                    // in for it.
                    const char* label =
                        cupsLocalizeDestValue(CUPS_HTTP_DEFAULT, dest, dinfo, "media-source", key);
                    sources.emplace_back(fromUtf8(key), fromUtf8(label ? label : key));
                }
            }
            info.bins = NumberBins(sources);
            int media = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, dest, dinfo, 0);
            for (int j = 0; j < media; ++j) {
                cups_size_t size{};
                if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, dest, dinfo, j, 0, &size)) continue;
                const char* label = cupsLocalizeDestMedia(CUPS_HTTP_DEFAULT, dest, dinfo, 0, &size);
                PaperForm f;
                f.name = cut(fromUtf8(label ? label : size.media), 64);
                // CUPS measures in hundredths of a millimetre, so A4's width of 21000 becomes 2100
                // tenths.
                f.widthTenthsMm = size.width / 10;
                f.heightTenthsMm = size.length / 10;
                // Numbers follow the position in CUPS's list, from 1. A skipped size leaves a gap
                // rather than moving the later numbers.
                f.number = j + 1;
                info.papers.push_back(f);
            }
            cupsFreeDestInfo(dinfo);
        }
        out.push_back(std::move(info));
    }
    return out;
}

// Empty when CUPS knows no default; PrintJob::Start then finds no printer by that name.
std::string CupsPrinterSystem::defaultPrinter() {
    Dests d;
    if (cups_dest_t* dest = cupsGetDest(nullptr, nullptr, d.count, d.dests)) return fromUtf8(dest->name);
    return {};
}

namespace {
// The painted PDF of the calling thread's CUPS job under way.
thread_local std::string t_cupsPdf;
// Milliseconds, one minute at first. It is atomic because it is shared by all threads; deliver
// reads it once per job, so a change does not affect a wait already running.
std::atomic<int> g_waitLimit{60000};
// Set by ScopedJobWaitProgress for its own thread and called from deliver's wait loop on that
// thread.
thread_local JobWaitProgress t_waitProgress;

bool isFileDevice(const std::string& port) { return port.compare(0, 5, "file:") == 0; }

std::string fileDevicePath(const std::string& port) {
    if (!isFileDevice(port)) return {};
    std::string path = port.substr(5);
    if (path.compare(0, 2, "//") == 0) path.erase(0, 2);
    return path.empty() || path[0] != '/' ? std::string() : path;
}

// A missing response or attribute gives an empty string, so askJob can go on after a request that
// failed.
std::string stringAttribute(ipp_t* response, const char* name) {
    ipp_attribute_t* a = response ? ippFindAttribute(response, name, IPP_TAG_ZERO) : nullptr;
    const char* s = a ? ippGetString(a, 0, nullptr) : nullptr;
    return s ? s : "";
}

// Every value of a keyword attribute but "none", joined.
std::string keywords(ipp_t* response, const char* name) {
    std::string out;
    ipp_attribute_t* a = response ? ippFindAttribute(response, name, IPP_TAG_KEYWORD) : nullptr;
    for (int i = 0; a && i < ippGetCount(a); ++i) {
        const char* k = ippGetString(a, i, nullptr);
        if (!k || !strcmp(k, "none")) continue;
        out += (out.empty() ? "" : ", ") + std::string(k);
    }
    return out;
}

struct JobStatus {
    int state = 0;  // IPP job state; 0 when CUPS did not answer
    std::string reason;
};

// The job's state and CUPS's words for it: the job's printer message, else the queue's
// message or state reasons, else the job's state reasons.
JobStatus askJob(const std::string& queueUtf8, int id) {
    JobStatus status;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t* job = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    // Without an answer or without the attribute, the state stays 0, which the callers treat as
    // "not known" rather than as ended.
    if (ipp_attribute_t* a = job ? ippFindAttribute(job, "job-state", IPP_TAG_ENUM) : nullptr)
        status.state = ippGetInteger(a, 0);
    // Both texts are copied into strings here, because ippDelete frees the ones inside the
    // response.
    const std::string message = stringAttribute(job, "job-printer-state-message");
    std::string jobReasons = keywords(job, "job-state-reasons");
    ippDelete(job);
    // The job's own message is the most exact one, so the queue need not be asked at all.
    if (!message.empty()) {
        status.reason = message;
        return status;
    }
    // cupsDoRequest has already freed the first request, so the pointer can simply be used again
    // for a new one.
    request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     queueUtf8.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ipp_t* printer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    const std::string printerMessage = stringAttribute(printer, "printer-state-message");
    std::string printerReasons = keywords(printer, "printer-state-reasons");
    ippDelete(printer);
    if (!printerMessage.empty()) status.reason = printerMessage;
    else if (!printerReasons.empty()) status.reason = printerReasons;
    else status.reason = jobReasons;
    return status;
}

// Words for the progress callback. The last line also covers state 0, when CUPS did not answer.
std::string stateWords(int state) {
    switch (state) {
        case IPP_JSTATE_PENDING: return "waiting in the queue";
        case IPP_JSTATE_HELD: return "held";
        case IPP_JSTATE_PROCESSING: return "printing";
        case IPP_JSTATE_STOPPED: return "stopped";
        case IPP_JSTATE_CANCELED: return "cancelled";
        case IPP_JSTATE_ABORTED: return "abandoned";
        case IPP_JSTATE_COMPLETED: return "printed";
    }
    return "not known to the print system";
}

}  // namespace

namespace {
// Guards the hook, which is shared by the whole process and may be set on one thread while another
// is giving up a job.
std::mutex g_givenUpMutex;
JobGivenUpHook g_givenUpHook;

// Cancels a job the wait gave up on and follows it until CUPS says it ended: cancelled,
// or completed after all (then the outcome is Completed).
void withdrawJob(const std::string& queueUtf8, int id, JobOutcome& outcome) {
    // The hook is copied under the lock and called after it is released, so a hook that itself
    // calls setJobGivenUpHook does not deadlock.
    JobGivenUpHook hook;
    {
        std::lock_guard<std::mutex> lock(g_givenUpMutex);
        hook = g_givenUpHook;
    }
    if (hook) hook(queueUtf8, id);
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queueUtf8.c_str(), id, 0);
    // Starts from the worst case. If the loop runs out of time, the caller is told that the job
    // may still print.
    outcome.withdrawal = JobOutcome::Withdrawal::NotConfirmed;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kCancelConfirmMillis);
    for (;;) {
        // Asked at least once, even when the deadline has passed. The result of the cancel call is
        // not used: only the state CUPS reports decides.
        const JobStatus status = askJob(queueUtf8, id);
        // The job may finish between the last question and the cancel. It is then reported as
        // printed, so that nobody prints it a second time.
        if (status.state == IPP_JSTATE_COMPLETED) {
            outcome.state = JobOutcome::State::Completed;
            outcome.reason.clear();
            outcome.withdrawal = JobOutcome::Withdrawal::None;
            outcome.completedMeanwhile = true;
            return;
        }
        if (status.state == IPP_JSTATE_CANCELED || status.state == IPP_JSTATE_ABORTED) {
            outcome.withdrawal = JobOutcome::Withdrawal::Cancelled;
            return;
        }
        if (Clock::now() >= deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}
}  // namespace

// Returns the former hook, so that a caller can put it back later.
JobGivenUpHook setJobGivenUpHook(JobGivenUpHook hook) {
    std::lock_guard<std::mutex> lock(g_givenUpMutex);
    return std::exchange(g_givenUpHook, std::move(hook));
}

// Negative values become 0. With 0, a job is asked about once and given up if it has not ended by
// then.
void setJobWaitLimit(int millis) { g_waitLimit = std::max(0, millis); }
int jobWaitLimit() { return g_waitLimit; }

// Takes the former callback over and gives it back in the destructor. The object must be destroyed
// on the thread that made it, since the callback is kept per thread.
ScopedJobWaitProgress::ScopedJobWaitProgress(JobWaitProgress progress)
    : m_prev(std::exchange(t_waitProgress, std::move(progress))) {}
ScopedJobWaitProgress::~ScopedJobWaitProgress() { t_waitProgress = std::move(m_prev); }

// Builds one sentence from the state, the reason in quotes and what became of the withdrawal. A
// job held for "no paper" on Reports and then cancelled reads: The printer Reports holds the job
// ("no paper"); the job was cancelled in its queue and will not print later. A completed job
// returns early and shows no reason.
std::string JobOutcomeText(const JobOutcome& o) {
    std::string what;
    switch (o.state) {
        case JobOutcome::State::Completed: return "The printer " + o.printer + " printed it.";
        case JobOutcome::State::Held: what = "holds the job"; break;
        case JobOutcome::State::Stopped: what = "has stopped the job"; break;
        case JobOutcome::State::Waiting:
            // "Still in its queue" is only said when no withdrawal was tried, as it would
            // contradict the ending added below.
            what = o.withdrawal == JobOutcome::Withdrawal::None ? "has not printed the job yet; it is still in its queue"
                                                                 : "has not printed the job";
            break;
        case JobOutcome::State::Cancelled: what = "did not print the job: it was cancelled"; break;
        case JobOutcome::State::Failed: what = "did not take the job"; break;
    }
    std::string text = "The printer " + o.printer + " " + what;
    if (!o.reason.empty()) text += " (\"" + o.reason + "\")";
    if (o.withdrawal == JobOutcome::Withdrawal::Cancelled)
        text += "; the job was cancelled in its queue and will not print later";
    else if (o.withdrawal == JobOutcome::Withdrawal::NotConfirmed)
        text += "; the job could not be cancelled in its queue and may still print: look at the queue before "
                "printing again";
    return text + ".";
}

std::string FreeFileBeside(const std::string& devicePath) {
    auto exists = [](const std::string& p) { return access(p.c_str(), F_OK) == 0; };
    if (!exists(devicePath)) return devicePath;
    const size_t slash = devicePath.rfind('/');
    const size_t dot = devicePath.rfind('.');
    // A dot counts as the start of an extension only after the last slash. For /out.d/page the dot
    // belongs to the folder, so the next name is /out.d/page-2.
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExt ? devicePath.substr(0, dot) : devicePath;
    const std::string ext = hasExt ? devicePath.substr(dot) : std::string();
    for (int n = 2;; ++n) {
        std::string candidate = stem + "-" + std::to_string(n) + ext;
        if (!exists(candidate)) return candidate;
    }
}

bool CupsPrinterSystem::setUpPrinter(QPrinter& printer, const PrinterInfo& info,
                                     const PaperBin* bin, const JobSettings&) {
    // The queue gives the paper; the pages are painted into a PDF that goes to the queue,
    // so that the job's number is ours to follow.
    printer.setPrinterName(QString::fromUtf8(toUtf8(info.name)));
    // Qt does not know the queue; PrintJob::Start then fails before anything is painted.
    if (!printer.isValid()) return false;
    // Read while the printer still stands for the queue and set again after the switch to PDF
    // output, so that the PDF has the queue's paper.
    const QPageLayout layout = printer.pageLayout();
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/norva-print-XXXXXX.pdf"));
    // The file must outlive this object: Qt paints into it later, and deliver or a failed
    // jobFinished removes it.
    file.setAutoRemove(false);
    if (!file.open()) return false;
    // Hands the path to deliver, which must run on the same thread.
    t_cupsPdf = file.fileName().toStdString();
    file.close();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file.fileName());
    printer.setPageLayout(layout);
    // The count goes to the queue as an option in deliver; leaving it here as well could multiply
    // the copies.
    printer.setCopyCount(1);  // the queue makes the copies
    (void)bin;
    return true;
}

void CupsPrinterSystem::jobFinished(const PrinterInfo&, const PaperBin*, const JobSettings&, int, bool ok) {
    // Cleans up only after a failure. After a success the file is still needed, and deliver
    // removes it.
    if (!ok && !t_cupsPdf.empty()) {
        QFile::remove(QString::fromStdString(t_cupsPdf));
        t_cupsPdf.clear();
    }
}

// Sends the painted PDF on its way and waits to learn what became of it. For a file device the PDF
// is copied to a free name, which completes the job. Otherwise it goes to the queue, whose state
// is asked about ten times a second until the job ends, the progress callback says stop or the
// time limit passes. A job that has not ended by then is withdrawn.
JobOutcome CupsPrinterSystem::deliver(const PrinterInfo& info, const PaperBin* bin, const JobSettings& job,
                                      std::string& outputFile) {
    // Takes the path and clears the slot in one step, so the next job on this thread cannot pick
    // up this file.
    const std::string pdf = std::exchange(t_cupsPdf, std::string());
    // Removes the temporary PDF on every way out. It holds a reference to pdf, which is declared
    // before it and so outlives it.
    struct Remove {
        const std::string& path;
        ~Remove() { QFile::remove(QString::fromStdString(path)); }
    } remove{pdf};
    // Failed until something better is known, so the early returns need not set a state.
    JobOutcome outcome{JobOutcome::State::Failed, info.name, {}};
    if (pdf.empty()) return outcome;
    if (const std::string device = fileDevicePath(info.port); !device.empty()) {
        const std::string target = FreeFileBeside(toUtf8(device).toStdString());
        if (!QFile::copy(QString::fromStdString(pdf), QString::fromStdString(target))) {
            outcome.reason = "the file " + fromUtf8(target.c_str()) + " could not be written";
            return outcome;
        }
        outputFile = fromUtf8(target.c_str());
        outcome.state = JobOutcome::State::Completed;
        return outcome;
    }
    const QByteArray queue = toUtf8(info.name);
    const QByteArray title = toUtf8(job.title.empty() ? std::string("Norva Plus") : job.title);
    cups_option_t* options = nullptr;
    int count = 0;
    // Without a chosen bin no media-source is sent, and the queue uses its own setting.
    if (bin) count = cupsAddOption("media-source", toUtf8(bin->key).constData(), count, &options);
    if (job.copies > 1) count = cupsAddOption("copies", std::to_string(job.copies).c_str(), count, &options);
    count = cupsAddOption("document-format", "application/pdf", count, &options);
    // The copy in CUPS's spool is made during this call, so the temporary file may go when this
    // function ends. A result of 0 means the job was not accepted.
    const int id = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), pdf.c_str(), title.constData(), count, options);
    cupsFreeOptions(count, options);
    if (id <= 0) {
        outcome.reason = fromUtf8(cupsLastErrorString());
        return outcome;
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(jobWaitLimit());
    JobStatus status;
    for (;;) {
        status = askJob(queue.toStdString(), id);
        // IPP numbers the three final states, cancelled, aborted and completed, above all the
        // others, so one comparison covers them. The unknown state 0 is below them and keeps the
        // wait going.
        if (status.state >= IPP_JSTATE_CANCELED) break;
        // Called after each answer that is not final; false ends the wait early, just as the time
        // limit does.
        if (t_waitProgress && !t_waitProgress(info.name, stateWords(status.state))) break;
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    outcome.reason = fromUtf8(status.reason.c_str());
    switch (status.state) {
        // A completed job may still carry a message from the printer, which must not appear as the
        // reason for a problem.
        case IPP_JSTATE_COMPLETED: outcome.state = JobOutcome::State::Completed; outcome.reason.clear(); break;
        case IPP_JSTATE_HELD: outcome.state = JobOutcome::State::Held; break;
        case IPP_JSTATE_STOPPED: outcome.state = JobOutcome::State::Stopped; break;
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_ABORTED: outcome.state = JobOutcome::State::Cancelled; break;
        // CUPS gave no state at the last question, so its last error is the best explanation there
        // is.
        case 0: outcome.state = JobOutcome::State::Failed; outcome.reason = fromUtf8(cupsLastErrorString()); break;
        default: outcome.state = JobOutcome::State::Waiting; break;
    }
    // Given up on, the job must not print later behind the caller's back. A job CUPS did
    // not answer for is cancelled as well.
    if (status.state < IPP_JSTATE_CANCELED) withdrawJob(queue.toStdString(), id, outcome);
    return outcome;
}

// ---------------------------------------------------------------- file-backed printers

FilePrinterSystem::FilePrinterSystem(std::string folder, std::vector<PrinterInfo> printers,
                                     std::string defaultPrinter)
    : m_folder(std::move(folder)), m_printers(std::move(printers)),
      m_default(std::move(defaultPrinter)) {
    // Gives each printer without a port one that starts with "file:", which PrintJob::OutputFile
    // tests before it returns the written file.
    for (auto& p : m_printers)
        if (p.port.empty()) p.port = "file:" + p.name;
}

bool FilePrinterSystem::setUpPrinter(QPrinter& printer, const PrinterInfo& info,
                                     const PaperBin*, const JobSettings&) {
    // Other characters become "_", so a printer name cannot add folders to the path: the first job
    // for "Office Laser" goes to 1-Office_Laser.pdf.
    std::string safe;
    for (char c : info.name)
        safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.') ? c : '_';
    // The number is the count of jobs finished so far plus one. Failed jobs are recorded too, so
    // their numbers are not given out again.
    m_pendingFile = m_folder + "/" + std::to_string(m_jobs.size() + 1) + "-" + safe + ".pdf";
    QDir().mkpath(QString::fromStdString(m_folder));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(m_pendingFile));
    return true;
}

// Records each finished job, good or not, so that a caller can look at it later. A failed job
// loses its partly written file and keeps an empty file name.
void FilePrinterSystem::jobFinished(const PrinterInfo& info, const PaperBin* bin,
                                    const JobSettings& job, int pages, bool ok) {
    Job j;
    j.printer = info.name;
    if (bin) {
        j.binName = bin->name;
        j.bin = bin->number;
    }
    j.orientation = job.orientation == 2 ? 2 : 1;
    j.copies = job.copies;
    j.title = job.title;
    j.file = ok ? m_pendingFile : std::string();
    j.pages = pages;
    j.ok = ok;
    if (!ok) QFile::remove(QString::fromStdString(m_pendingFile));
    m_jobs.push_back(std::move(j));
}

// ---------------------------------------------------------------- painted jobs

struct PrintJob::Impl {
    // Declared before the painter, so the painter is destroyed first. A QPainter must not outlive
    // the device it paints on.
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;
    PrinterInfo info;
    // Empty when no bin was asked for or none matched; the print system is then given a null
    // pointer.
    std::optional<PaperBin> bin;
    JobSettings settings;
    bool started = false;
    JobOutcome outcome;
    std::string outputFile;
};

PrintJob::PrintJob() {
    ensureGuiApplication();  // before the QPrinter is made
    m_impl = std::make_unique<Impl>();
}

PrintJob::~PrintJob() {
    // A job left open, as after an early return, is thrown away and not sent.
    if (m_impl->started) Abort();
}

// Chooses printer and bin, lets the print system set up the QPrinter and opens the painter on the
// first page. On failure the job stays unstarted, painter() gives null and Start may be called
// again. An unknown printer name is a failure; an unknown bin is not.
bool PrintJob::Start(const JobSettings& settings) {
    ensureGuiApplication();
    if (m_impl->started) return false;
    // Clears what the last job left, so a failure from here on is not explained with an older
    // job's outcome.
    t_lastOutcome.reset();
    m_impl->outcome = {};
    m_impl->outputFile.clear();
    PrinterSystem& sys = printerSystem();
    std::string name = settings.printer.empty() ? sys.defaultPrinter() : settings.printer;
    auto info = FindPrinter(name);
    if (!info) return false;
    Impl& d = *m_impl;
    d.info = *info;
    d.settings = settings;
    d.bin.reset();
    // A bin number other than 0 decides alone; the name counts only when the number is 0.
    for (const auto& b : info->bins)
        if ((settings.bin != 0 && b.number == settings.bin) ||
            (settings.bin == 0 && !settings.binName.empty() && b.name == settings.binName)) {
            d.bin = b;
            break;
        }
    if (settings.orientation == 1) d.printer.setPageOrientation(QPageLayout::Portrait);
    if (settings.orientation == 2) d.printer.setPageOrientation(QPageLayout::Landscape);
    // Reads back what the printer really uses, so a setting that asked for neither orientation is
    // recorded as 1 or 2.
    d.settings.orientation =
        d.printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    d.printer.setCopyCount(std::max(1, settings.copies));
    d.settings.copies = std::max(1, settings.copies);
    d.printer.setDocName(fromCp1252(settings.title));
    if (!sys.setUpPrinter(d.printer, d.info, d.bin ? &*d.bin : nullptr, d.settings)) return false;
    if (!d.painter.begin(&d.printer)) {
        // The system has already prepared its file, so it must hear of the failure to clean up.
        // After a failed setUpPrinter there is no such call.
        sys.jobFinished(d.info, d.bin ? &*d.bin : nullptr, d.settings, 0, false);
        return false;
    }
    d.started = true;
    // Opening the painter already begins the first page, so NewPage is only for the pages after
    // it.
    m_pages = 1;
    return true;
}

const JobOutcome& PrintJob::Outcome() const { return m_impl->outcome; }

// The file made by delivery comes first, as its name may differ from the port's when that was
// taken. Next comes the file Qt wrote, and last the path in the port itself. A port that is not a
// file gives an empty string.
std::string PrintJob::OutputFile() const {
    if (!m_impl->outputFile.empty()) return m_impl->outputFile;
    const std::string& port = m_impl->info.port;
    if (port.compare(0, 5, "file:") != 0) return {};
    const QString written = m_impl->printer.outputFileName();
    if (!written.isEmpty()) return toCp1252(written);
    // A queue whose device is a file: "file:///path" or "file:/path".
    std::string path = port.substr(5);
    if (path.compare(0, 2, "//") == 0) path.erase(0, 2);
    return path.empty() || path[0] != '/' ? std::string() : path;
}

// Null outside a running job, so it must be fetched again after each Start.
QPainter* PrintJob::painter() { return m_impl->started ? &m_impl->painter : nullptr; }
QPrinter* PrintJob::printer() { return &m_impl->printer; }

double PrintJob::PageWidthPoints() const {
    return m_impl->printer.pageLayout().fullRect(QPageLayout::Point).width();
}
double PrintJob::PageHeightPoints() const {
    return m_impl->printer.pageLayout().fullRect(QPageLayout::Point).height();
}

bool PrintJob::NewPage() {
    if (!m_impl->started || !m_impl->printer.newPage()) return false;
    ++m_pages;
    return true;
}

// Closes the painter, tells the system whether the pages were made and only then delivers them,
// because the PDF is complete only once the painter has ended. True means that the print system
// reported the job as completed, not just that it was sent. The printer system in use must still
// be the one that Start used.
bool PrintJob::End() {
    if (!m_impl->started) return false;
    Impl& d = *m_impl;
    // Cleared first, so that neither the destructor nor a second End can finish the same job
    // again.
    d.started = false;
    bool ok = d.painter.end();
    PrinterSystem& sys = printerSystem();
    sys.jobFinished(d.info, d.bin ? &*d.bin : nullptr, d.settings, m_pages, ok);
    if (!ok) {
        d.outcome = {JobOutcome::State::Failed, d.info.name, "the pages could not be made"};
        t_lastOutcome = d.outcome;
        return false;
    }
    // The painter's end only means the pages were made: whether they came out is the print
    // system's to say.
    d.outcome = sys.deliver(d.info, d.bin ? &*d.bin : nullptr, d.settings, d.outputFile);
    t_lastOutcome = d.outcome;
    return d.outcome.completed();
}

bool PrintJob::Abort() {
    if (!m_impl->started) return false;
    Impl& d = *m_impl;
    d.started = false;
    // Stops the output before the painter is closed, so that closing it does not finish the
    // document as a good one.
    d.printer.abort();
    d.painter.end();
    printerSystem().jobFinished(d.info, d.bin ? &*d.bin : nullptr, d.settings, m_pages, false);
    return true;
}

// ---------------------------------------------------------------- PDF files

bool PrintPdfFile(const std::string& path, const std::string& password,
                  const JobSettings& settings, int firstPage, int lastPage, bool fitToPage,
                  bool autoRotateCentre) {
    ensureGuiApplication();
    // Done here as well as in Start, because a file that does not load returns before any job is
    // started.
    t_lastOutcome.reset();
    QPdfDocument doc;
    doc.setPassword(fromCp1252(password));
    if (doc.load(fromCp1252(path)) != QPdfDocument::Error::None) return false;
    int count = doc.pageCount();
    int first = std::max(1, firstPage);
    int last = std::min(count, lastPage);
    if (count <= 0 || first > last) return false;

    PrintJob job;
    if (!job.Start(settings)) return false;
    QPrinter& printer = *job.printer();
    QPainter& p = *job.painter();
    const double dpi = printer.resolution();
    const double renderDpi = std::min(dpi, 300.0);  // enough for print, bounded memory
    for (int i = first; i <= last; ++i) {
        // Start has already opened the first sheet, so the first page must not ask for another
        // one.
        if (i > first && !job.NewPage()) {
            job.Abort();
            return false;
        }
        QSizeF pt = doc.pagePointSize(i - 1);
        QRectF area = printer.pageRect(QPrinter::DevicePixel);
        area.moveTo(0, 0);  // the painter's origin is the printable area's corner
        // Turns the page only if one of page and paper is wide and the other high. A page of 842 x
        // 595 points on upright paper is turned; on sideways paper it is not.
        bool rotate = autoRotateCentre && ((pt.width() > pt.height()) != (area.width() > area.height()));
        // The size the page takes up on the paper, with its sides swapped when it is turned. Scale
        // and centring are worked out from this.
        QSizeF drawn = rotate ? QSizeF(pt.height(), pt.width()) : pt;
        // A PDF point is 1/72 inch, so this prints at true size; fitting replaces it with the
        // largest scale at which both sides still fit.
        double scale = dpi / 72.0;
        if (fitToPage)
            scale = std::min(area.width() / drawn.width(), area.height() / drawn.height());
        QSizeF target(drawn.width() * scale, drawn.height() * scale);
        QPointF at(0, 0);
        if (autoRotateCentre)
            at = QPointF((area.width() - target.width()) / 2, (area.height() - target.height()) / 2);
        // The image is made at no more than 300 dpi and stretched when drawn. At 1200 dpi and true
        // size, A4 of 595 x 842 points is rendered as 2479 x 3508 pixels, not four times that each
        // way.
        double renderScale = scale * renderDpi / dpi;
        QImage img = doc.render(i - 1, QSize(std::lround(pt.width() * renderScale),
                                             std::lround(pt.height() * renderScale)));
        if (img.isNull()) continue;
        // Saving and restoring keeps the shift and turn of one page from adding to the next.
        p.save();
        p.translate(at);
        if (rotate) {  // the page's top to the paper's left, as drivers turn landscape
            // The turn alone would move the page above the origin, so the origin goes to the
            // bottom left first. A page point (x, y) then lands at (y, height - x), inside the
            // target.
            p.translate(0, target.height());
            p.rotate(-90);
        }
        // Drawing happens in the turned coordinates, where the page has its own width and height
        // again, so the sides are swapped back.
        QSizeF unrotated = rotate ? QSizeF(target.height(), target.width()) : target;
        p.drawImage(QRectF(QPointF(0, 0), unrotated), img);
        p.restore();
    }
    return job.End();
}

}  // namespace print
