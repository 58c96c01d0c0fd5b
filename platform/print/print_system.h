// The printers the program can use and the way a job reaches one. The installed printers
// come from CUPS; a test or a machine without a print server installs a FilePrinterSystem,
// a fixed list whose jobs are rendered to PDF files. Either way a job goes through the same
// QPrinter path, so what a test prints is what a printer would get.
//
// Printer names and bin names are program text (Windows-1252). Bin numbers are stable for a
// bin's name, because the settings store them (BinNumberForName).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPrinter;
class QPainter;

namespace print {

struct PaperBin {
    std::string name;    // as shown to the user, at most 24 characters
    std::string key;     // the print system's own name for it
    int number = 0;      // stable number (see BinNumberForName)
};

struct PaperForm {
    std::string name;               // at most 64 characters
    int widthTenthsMm = 0;          // portrait width and height in 0.1 mm
    int heightTenthsMm = 0;
    int number = 0;
};

struct PrinterInfo {
    std::string name;
    std::string port;               // the device's address (URI); never empty for a printer
    std::vector<PaperBin> bins;
    std::vector<PaperForm> papers;
};

// The paper-source numbers the settings hold: well-known sources keep the numbers Windows
// drivers give them (upper 1, lower 2, middle 3, manual 4, envelope 5, automatic 7, large
// capacity 11, ...); any other source gets 256 + a hash of its key, so the same name gives
// the same number on every machine and every start.
int BinNumberForName(const std::string& key);
// Numbers a printer's bins in list order; a number already taken by an earlier bin moves to
// the next free one, so numbers are unique within the printer.
std::vector<PaperBin> NumberBins(const std::vector<std::pair<std::string, std::string>>& keyAndName);

struct JobSettings {
    std::string printer;            // empty: the default printer
    int bin = 0;                    // bin number; 0 keeps the printer's own source
    std::string binName;            // used when bin is 0 and this names one of the bins
    int orientation = 0;            // 1 portrait, 2 landscape, anything else: printer's own
    int copies = 1;
    std::string title;              // the job's name in the queue
};

// What became of a job once the print system took it. Only Completed means paper came out
// (or the file was written); the others leave the job with the print system.
// A job the wait gave up on is cancelled in its queue, so that it cannot print later behind
// the caller's back: `withdrawal` says whether the cancel was confirmed. One that completed
// meanwhile is Completed.
struct JobOutcome {
    enum class State { Completed, Held, Stopped, Waiting, Cancelled, Failed };
    enum class Withdrawal { None, Cancelled, NotConfirmed };
    State state = State::Completed;
    std::string printer;
    std::string reason;  // the print system's own words, program text; may be empty
    Withdrawal withdrawal = Withdrawal::None;
    bool completedMeanwhile = false;  // it completed while the wait gave up on it
    bool completed() const { return state == State::Completed; }
};
// "The printer X has not printed it: <reason>" for a job that did not complete. Program text.
std::string JobOutcomeText(const JobOutcome& outcome);

// How long a cancelled job is followed until CUPS confirms that it ended.
constexpr int kCancelConfirmMillis = 5000;
// Tests: called with the queue and the job's number after the wait gave up on it and before
// it is cancelled. Returns the previous one.
using JobGivenUpHook = std::function<void(const std::string& queue, int job)>;
JobGivenUpHook setJobGivenUpHook(JobGivenUpHook hook);

// How long a job is followed before it counts as still waiting (milliseconds).
void setJobWaitLimit(int millis);
int jobWaitLimit();
// Told while a job is followed (printer, what it says); false stops the wait, leaving the
// job waiting. One per thread, for its lifetime.
using JobWaitProgress = std::function<bool(const std::string& printer, const std::string& status)>;
class ScopedJobWaitProgress {
public:
    explicit ScopedJobWaitProgress(JobWaitProgress progress);
    ~ScopedJobWaitProgress();
    ScopedJobWaitProgress(const ScopedJobWaitProgress&) = delete;
    ScopedJobWaitProgress& operator=(const ScopedJobWaitProgress&) = delete;

private:
    JobWaitProgress m_prev;
};

class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;
    virtual std::vector<PrinterInfo> printers() = 0;
    virtual std::string defaultPrinter() = 0;
    // Points a QPrinter (already set for orientation and copies) at the printer and bin.
    virtual bool setUpPrinter(QPrinter& printer, const PrinterInfo& info,
                              const PaperBin* bin, const JobSettings& job) = 0;
    // Told when a job ends; `pages` is the number of pages sent.
    virtual void jobFinished(const PrinterInfo& info, const PaperBin* bin,
                             const JobSettings& job, int pages, bool ok) {}
    // Hands an ended job on and says what became of it; `outputFile` is set when the job was
    // written to a file. The painted pages are complete when this is called.
    virtual JobOutcome deliver(const PrinterInfo& info, const PaperBin* bin, const JobSettings& job,
                               std::string& outputFile) {
        return {JobOutcome::State::Completed, info.name, {}};
    }
};

// The print system in use: CUPS unless one was installed (the caller keeps ownership).
PrinterSystem& printerSystem();
void setPrinterSystem(PrinterSystem* system);

class ScopedPrinterSystem {
public:
    explicit ScopedPrinterSystem(PrinterSystem& s);
    ~ScopedPrinterSystem();
    ScopedPrinterSystem(const ScopedPrinterSystem&) = delete;
    ScopedPrinterSystem& operator=(const ScopedPrinterSystem&) = delete;

private:
    PrinterSystem* m_prev;
};

// The CUPS queues of this machine (or of CUPS_SERVER), bins from each queue's "media-source"
// choices. A job is painted into a PDF that is sent to the queue and followed there until
// CUPS says it completed, or the wait limit passes (or the progress stops it): then it is
// cancelled and followed until CUPS confirms the cancel or says it completed after all. A queue whose device is a file gets a
// file of its own for each job, beside the device's file: CUPS would write every job over
// the one before.
class CupsPrinterSystem : public PrinterSystem {
public:
    std::vector<PrinterInfo> printers() override;
    std::string defaultPrinter() override;
    bool setUpPrinter(QPrinter& printer, const PrinterInfo& info, const PaperBin* bin,
                      const JobSettings& job) override;
    void jobFinished(const PrinterInfo& info, const PaperBin* bin, const JobSettings& job,
                     int pages, bool ok) override;
    JobOutcome deliver(const PrinterInfo& info, const PaperBin* bin, const JobSettings& job,
                       std::string& outputFile) override;
};

// The file a job for a file device `devicePath` goes to: the device's own path while it is
// free, else "<stem>-2<ext>", "-3", ... the first that is free.
std::string FreeFileBeside(const std::string& devicePath);

// A fixed printer list whose jobs are written as PDF files into a folder
// ("<n>-<printer>.pdf", n counting from 1) and recorded in jobs(): the recording printers of
// tests. A printer given without a port stands for a printer that writes files ("file:"):
// its jobs say where their file is (PrintJob::OutputFile).
class FilePrinterSystem : public PrinterSystem {
public:
    struct Job {
        std::string printer;
        std::string binName;
        int bin = 0;
        int orientation = 0;  // 1 portrait, 2 landscape: what the page was set to
        int copies = 1;
        std::string title;
        std::string file;
        int pages = 0;
        bool ok = false;
    };

    FilePrinterSystem(std::string folder, std::vector<PrinterInfo> printers,
                      std::string defaultPrinter);
    std::vector<PrinterInfo> printers() override { return m_printers; }
    std::string defaultPrinter() override { return m_default; }
    bool setUpPrinter(QPrinter& printer, const PrinterInfo& info, const PaperBin* bin,
                      const JobSettings& job) override;
    void jobFinished(const PrinterInfo& info, const PaperBin* bin, const JobSettings& job,
                     int pages, bool ok) override;
    const std::vector<Job>& jobs() const { return m_jobs; }

private:
    std::string m_folder;
    std::vector<PrinterInfo> m_printers;
    std::string m_default;
    std::vector<Job> m_jobs;
    std::string m_pendingFile;
};

// Finds an installed printer by its exact name (case counts).
std::optional<PrinterInfo> FindPrinter(const std::string& name);

// A job of painted pages. The painter draws in device pixels of the printer's resolution;
// PageWidthPoints/PageHeightPoints give the paper in points for callers that scale.
class PrintJob {
public:
    PrintJob();
    ~PrintJob();  // aborts a job that was started and not ended
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // false when the printer is not installed or the job cannot start.
    bool Start(const JobSettings& settings);
    QPainter* painter();
    QPrinter* printer();
    double PageWidthPoints() const;
    double PageHeightPoints() const;
    // Begins the next page (the first page begins with Start).
    bool NewPage();
    // True only when the print system says the job completed (see JobOutcome).
    bool End();
    bool Abort();
    // What became of the job End handed on.
    const JobOutcome& Outcome() const;
    int PagesStarted() const { return m_pages; }
    // Where the job went when its printer writes files (its device address is a "file:"
    // one): the file's path, program text. "" for a printer, and before Start.
    std::string OutputFile() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_pages = 0;
};

// Prints pages firstPage..lastPage (1-based, clamped to the document) of a PDF file.
// fitToPage scales each page to the printable area; autoRotateCentre turns a page to the
// paper's orientation and centres it. false when the file cannot be opened (also with the
// password) or the printer cannot be used.
bool PrintPdfFile(const std::string& path, const std::string& password,
                  const JobSettings& settings, int firstPage, int lastPage, bool fitToPage,
                  bool autoRotateCentre);

// What became of the calling thread's last job that was handed to the print system; empty
// when its last job never started (no printer, or none of that name).
std::optional<JobOutcome> lastJobOutcome();

// What a window says of a printout that did not print, naming the PDF the program made for
// it and shows instead: when the thread's last job reached a printer that did not print it,
// which printer and what the print system says; else that no printer was set up or could
// be reached. Program text; the PDF is named by its native path.
std::string NotPrintedMessage(const std::string& pdfPath);

// Makes sure a QGuiApplication exists before fonts, painters or PDF documents are used:
// command-line tools and tests call the layers without one. Without a display the offscreen
// platform is chosen. An application the program created itself is left alone.
void ensureGuiApplication();

}  // namespace print
