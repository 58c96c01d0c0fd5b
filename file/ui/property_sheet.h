// The "Property Details" sheet: a new settlement file (creating) and the current file's
// property details (editing). Its pages are details (40), representatives (169) and
// business (42), in that order, beside a page list; it has no Apply button. OK runs
// RunPropertyDetailsOk (file/property_details.h) over the pages' members and closes only
// when that closed it; Cancel writes nothing.
//
//   CAddNewPropSheet sheet;                // creating
//   sheet.SetNewFile(true);
//   sheet.DoModal();
//
// EditPropertyDetails loads the current file into a sheet in editing mode and runs it.
#pragma once

#include "file/ui/property_pages.h"

class CAddNewPropSheet : public CNewPropertySheet {
    DECLARE_DYNAMIC(CAddNewPropSheet)
public:
    explicit CAddNewPropSheet(CWnd* pParent = nullptr);
    ~CAddNewPropSheet() override;

    // Sets the details and representatives pages' new-file flags.
    void SetNewFile(bool newFile);
    PropertySheetMembers Members() { return {m_details, m_reps, m_business}; }

    CAddNewPropertyDetails m_details;
    CAddNewPropReps m_reps;
    CAddNewPropBusiness m_business;

    // Set by OnOK when it closed the sheet.
    bool m_bDone = false;
    // Editing only: the command could not take the file, so OK writes nothing.
    bool m_bUpdateDenied = false;
    // The Cancel button, looked up at initialisation.
    CWnd* m_pCancelButton = nullptr;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
};

class CSettlementDoc;

// Loads the current file into a new sheet (editing mode, no Apply) and runs it. IDOK or
// IDCANCEL, or -1 when props or rates lacks the file (nothing shown then).
// `updateDenied`: the caller could not take the file; the sheet shows it and OK writes nothing.
int EditPropertyDetails(CSettlementDoc& doc, bool updateDenied = false);
