// Lists the installed printers with their bins and bin numbers, the default printer, and
// optionally prints a PDF file: printers_demo [FILE.pdf [PRINTER [BIN]]].
// With NORVA_PRINT_TO=FOLDER a sample list is used and jobs are written there as PDFs.
#include "platform/print/print_system.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    std::unique_ptr<print::FilePrinterSystem> files;
    if (const char* folder = std::getenv("NORVA_PRINT_TO")) {
        files = std::make_unique<print::FilePrinterSystem>(
            folder,
            std::vector<print::PrinterInfo>{
                {"Office Laser", "", print::NumberBins({{"auto", "Automatic"}, {"tray-1", "Tray 1"}, {"manual", "Manual Feed"}}), {}},
                {"Cheque Printer", "", print::NumberBins({{"tray-2", "Cheque Tray"}}), {}}},
            "Office Laser");
        print::setPrinterSystem(files.get());
    }
    std::printf("default printer: %s\n", print::printerSystem().defaultPrinter().c_str());
    for (const auto& p : print::printerSystem().printers()) {
        std::printf("%s (%s)\n", p.name.c_str(), p.port.c_str());
        for (const auto& b : p.bins) std::printf("  bin %5d  %s\n", b.number, b.name.c_str());
    }
    if (argc > 1) {
        print::JobSettings job;
        job.printer = argc > 2 ? argv[2] : "";
        job.bin = argc > 3 ? std::atoi(argv[3]) : 0;
        job.title = argv[1];
        bool ok = print::PrintPdfFile(argv[1], "", job, 1, 9999, true, true);
        std::printf("print %s: %s\n", argv[1], ok ? "sent" : "failed");
        return ok ? 0 : 1;
    }
    return 0;
}
