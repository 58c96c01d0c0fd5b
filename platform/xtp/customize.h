// The customise sheet of the command bars: a commands page (categories of commands from
// the program's menus, all commands, the built-in menus, a new menu; and the commands of
// the quick-access bar, which the user adds, removes and orders) and an options page
// (where the quick-access bar stands, screen tips, shortcut keys in them). What the user
// changes takes effect with OK and is part of the layout the frame saves.
#pragma once

#include "platform/mfc/ui/controls.h"
#include "platform/xtp/property_sheet.h"
#include "platform/xtp/ribbon_bar.h"

#include <vector>

// The toolkit's own strings: the names of the special categories.
#define XTP_IDS_NEWMENU 9162
#define XTP_IDS_ALLCOMMANDS 9169
#define XTP_IDS_BUILTINMENUS 9174
// The toolkit's page templates.
#define XTP_IDD_PAGE_COMMANDS 9150
#define XTP_IDD_PAGE_OPTIONS 9151

class CXTPCustomizeSheet;

class CXTPCustomizeCommandsPage : public CXTPPropertyPage {
    DECLARE_DYNAMIC(CXTPCustomizeCommandsPage)
public:
    explicit CXTPCustomizeCommandsPage(CXTPCustomizeSheet* pSheet);
    ~CXTPCustomizeCommandsPage() override;

    struct Command {
        int id;
        CString caption;
    };
    struct Category {
        CString name;
        std::vector<Command> commands;
    };

    // One category per popup of the menu, named by its text, holding its items.
    BOOL AddCategories(UINT nIDResource, BOOL bListSubItems = FALSE);
    void AddCategory(LPCTSTR lpszName, const std::vector<Command>& commands);
    // Every command of the categories and of the bars, by caption.
    void InsertAllCommandsCategory(LPCTSTR lpszName = nullptr);
    // The menus of the menu resource themselves.
    void InsertBuiltInMenus(UINT nIDResource, LPCTSTR lpszName = nullptr);
    void InsertNewMenuCategory(LPCTSTR lpszName = nullptr);
    const std::vector<Category>& GetCategories() const { return m_categories; }

    // The quick-access commands as the page holds them (applied on OK).
    const std::vector<int>& GetQuickAccess() const { return m_quickAccess; }
    // What the buttons do; TRUE when something changed.
    BOOL SelectCategory(int nIndex);
    BOOL AddToQuickAccess(int nCommandIndex);
    BOOL RemoveFromQuickAccess(int nIndex);
    BOOL MoveQuickAccess(int nIndex, int nDelta);

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    afx_msg void OnCategoryChanged();
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnUp();
    afx_msg void OnDown();
    DECLARE_MESSAGE_MAP()

private:
    CString captionOf(int id) const;
    void fillCommands();
    void fillQuickAccess(int select);
    CXTPCustomizeSheet* m_pCustomize;
    std::vector<Category> m_categories;
    std::vector<int> m_quickAccess;
    int m_category = 0;
    CListBox m_categoryList, m_commandList, m_quickList;
};

class CXTPCustomizeOptionsPage : public CXTPPropertyPage {
    DECLARE_DYNAMIC(CXTPCustomizeOptionsPage)
public:
    explicit CXTPCustomizeOptionsPage(CXTPCustomizeSheet* pSheet);
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CXTPCustomizeSheet* m_pCustomize;
};

class CXTPCustomizeSheet : public CXTPPropertySheet {
    DECLARE_DYNAMIC(CXTPCustomizeSheet)
public:
    explicit CXTPCustomizeSheet(CXTPCommandBars* pCommandBars, UINT iSelectPage = 0);
    ~CXTPCustomizeSheet() override;

    CXTPCommandBars* GetCommandBars() const { return m_pCommandBars; }
    // The first ribbon of the command bars, or nullptr.
    CXTPRibbonBar* GetRibbonBar() const;
    CXTPCustomizeCommandsPage* GetCommandsPage() { return &m_commands; }

private:
    CXTPCommandBars* m_pCommandBars;
    CXTPCustomizeCommandsPage m_commands;
};
