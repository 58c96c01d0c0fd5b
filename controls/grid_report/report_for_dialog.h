// CReportForDialog: the report grid placed on dialogs. It is the grid of every grid report
// and, on the notepad and the identity check, a list onto which the user drops mail items or
// files: each dropped item is stored in the user's drop folder and the owner is sent
// XTP_NM_REPORT_DROP after each one, to read the newest entry of DroppedNames.
#pragma once

#include "controls/grid_report/report_for_dialog_drop.h"
#include "platform/xtp/report_control.h"

class CReportForDialog : public CXTPReportControl {
    DECLARE_DYNCREATE(CReportForDialog)
public:
    CReportForDialog();

    // Lets the grid give its drag feedback and answers "copy" for every drag.
    DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    // Stores the dropped items; FALSE only without a data object or when the descriptor of
    // the named items cannot be read.
    BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

    // The names stored by the latest drop, in drop order.
    CStringArray DroppedNames;

    // The clipboard format "FileGroupDescriptor".
    CLIPFORMAT GetFileGroupFormat() const { return m_fileGroupFormat; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    CLIPFORMAT m_fileGroupFormat;
};

// A drop's data object as the drop handling reads it: the ANSI file-group descriptor (a
// 32-bit count, then 332-byte descriptors whose name field of 260 characters starts at
// byte 72) with each item's bytes under "FileContents", and the shell file list.
class OleReportDropData : public ReportDropData {
public:
    explicit OleReportDropData(const COleDataObject& data);
    bool HasNamedItems() const override;
    bool NamedItems(std::vector<CString>& names) const override;
    bool NamedItemContents(int index, std::string& bytes) const override;
    bool HasFiles() const override;
    std::vector<std::string> Files() const override;

private:
    const COleDataObject& m_data;
    CLIPFORMAT m_group;
    CLIPFORMAT m_contents;
};
