// The office of the stored-PDF dialogs' tests: the file office of file/ with the shared
// drive S: on a temporary folder holding a documents tree, and file 1234/567A opened on
// 15 March 2014. The tree has the file's doc and pdf folders (the pdf folder with a fourth
// level below it), a ".cache" folder, the Settlement\Reports\2014 folder and a trust tree.
#pragma once

#include "core/settlement_doc.h"
#include "core/table_catalog.h"
#include "file/tests/support/file_office.h"
#include "platform/win/paths.h"
#include "platform/win/testing/temp_dir.h"
#include "shell/command_context.h"

#include <gtest/gtest.h>

#include <string>

namespace documentstest {

class StoredPdfOffice : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(o.ready);
        win::setDriveFolder('S', drive.path());
        CSettlementDoc& doc = *o.doc;
        doc.m_networkDrive = "S:";
        doc.m_networkDatabaseDrive = "S:";
        doc.m_databaseFolder = "Data";
        doc.m_documentsFolder = "S:\\Data\\Documents";
        ASSERT_TRUE(o.AddFile("1234/567A", {{"OPENDATE", "20140315"}}));
        doc.SetCurrentFile("1234/567A");
        for (const char* folder : {"Settlement/2014/1234_567A/pdf/deeper", "Settlement/2014/1234_567A/doc",
                                   "Settlement/.cache/old", "Settlement/Reports/2014", "Trust/2014/03"})
            drive.mkdir(std::string("Data/Documents/") + folder);
        Touch("Settlement/2014/1234_567A/pdf/20140315093000-a-b-c-Letter to Buyer.pdf");
        Touch("Settlement/2014/1234_567A/pdf/20140316101500-x-y-z-Contract.pdf");
        Touch("Settlement/2014/1234_567A/pdf/short.pdf");
        Touch("Settlement/2014/1234_567A/pdf/deeper/20140317000000-Hidden.pdf");
        Touch("Settlement/Reports/2014/20140315093000-Contract.pdf");
    }
    void TearDown() override { win::setDriveFolder('S', ""); }

    void Touch(const std::string& rel) { drive.write("Data/Documents/" + rel, "%PDF-1.4\n%%EOF\n"); }

    filetest::FileOffice o;
    win::testing::TempDir drive{"norva-drive"};
};

}  // namespace documentstest
