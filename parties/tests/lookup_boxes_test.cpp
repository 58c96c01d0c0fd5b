// The lookup edit boxes in a host dialog that records the messages they send: F1 and the
// read-only rules, the value each pick leaves and the message after it, the tax-code
// filter, the mode letters, the reference box's mask and chooser seam, and the colours.
#include "parties/ui/lookup_boxes.h"

#include "parties/ui/lookup_dialogs.h"
#include "parties/tests/lookup_test_support.h"
#include "platform/mfc/ui/dialog.h"

#include <utility>

namespace {

using mfc::testing::Dialog;
using partiestest::kList;

constexpr UINT kHostDialog = 9310;
// Control numbers shared by the template and DoDataExchange. The rep and company boxes also send
// theirs along with the message, so the tests compare against them.
constexpr int kPC = 1001, kComp = 1002, kComp1 = 1003, kRep = 1004, kRef = 1005, kTax = 1006, kMode = 1007;

// Registers the template while the program's statics are set up, so it is known under its number
// before a test creates the host.
const mfc::ui::DialogTemplateRegistrar kHostTemplate(mfc::ui::DialogBuilder(kHostDialog, "Host", 0, 0, 200, 160)
                                                          .EditText(kPC, 7, 7, 80, 12)
                                                          .EditText(kComp, 7, 22, 80, 12)
                                                          .EditText(kComp1, 7, 37, 80, 12)
                                                          .EditText(kRep, 7, 52, 80, 12)
                                                          .EditText(kRef, 7, 67, 80, 12)
                                                          .EditText(kTax, 7, 82, 80, 12)
                                                          .EditText(kMode, 7, 97, 80, 12)
                                                          .DefPushButton("OK", IDOK, 7, 139, 50, 14)
                                                          .PushButton("Cancel", IDCANCEL, 63, 139, 50, 14));

// Gives each table its own text, such as Entry of 17, so that a picked value shows which table it
// came from.
CString EntryOf(int table) {
    CString text;
    text.Format("Entry of %d", table);
    return text;
}

// One recorded message. The defaulted comparison lets a test check the whole vector at once,
// including order and count.
struct Sent {
    UINT message;
    WPARAM wParam;
    bool operator==(const Sent&) const = default;
};

// Parent of the boxes under test. Messages they send to their parent pass through WindowProc,
// which notes them in sent before the dialog handles them as usual.
class CBoxHost : public CDialog {
public:
    CBoxHost() : CDialog(kHostDialog) {}
    CMyEditBoxPC pc;
    CMyEditBoxComp comp;
    CMyEditBoxComp1 comp1;
    CMyEditBoxRep rep;
    CMyEditRefNumLookup ref;
    CMyEditTaxCodeLookup tax;
    CMyEditModeLookup mode;
    std::vector<Sent> sent;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        // Ties each box object to its control when the dialog starts, so that keys sent to the
        // control reach the class under test.
        DDX_Control(pDX, kPC, pc);
        DDX_Control(pDX, kComp, comp);
        DDX_Control(pDX, kComp1, comp1);
        DDX_Control(pDX, kRep, rep);
        DDX_Control(pDX, kRef, ref);
        DDX_Control(pDX, kTax, tax);
        DDX_Control(pDX, kMode, mode);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Takes in a whole range of message numbers. A lookup message numbered outside these two
        // ends would go unrecorded, and a test expecting silence would then pass wrongly.
        if (message >= WM_LOOKUP_REP_PICKED && message <= WM_LOOKUP_MODE_CHOSEN) sent.push_back({message, wParam});
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

class LookupBoxes : public partiestest::LookupTest {
protected:
    // Fills the tables the lookups read: one client, one name in each of the two rep lists, and
    // one entry in each list table. With a single entry to offer, OK in a lookup has one possible
    // result.
    void SetUp() override {
        ASSERT_TRUE(office.ready);
        office.Add(kClientsTable(), {{"CODE", "SMI001"}, {"NAME", "Smith & Co"}, {"CLASS", "C"}});
        office.Add(35, {{"NAMECODE", "JB"}, {"NAME", "John Brown"}});
        office.Add(36, {{"NAMECODE", "AB"}, {"NAME", "Anne Black"}});
        for (int table : {17, 21, 22, 23, 24, 20}) AddEntry(table, EntryOf(table));
    }
    static int kClientsTable() { return partiestest::kClientsTable; }
    // The second function sets the boxes' public options before the dialog opens, and the script
    // runs once it is open. As with any modal dialog, the host must be closed for DoModal to
    // return, so one left open is cancelled.
    void Run(const std::function<void(Dialog&, CBoxHost&)>& script,
             const std::function<void(CBoxHost&)>& before = nullptr) {
        CBoxHost host;
        if (before) before(host);
        ui.OnDialog<CBoxHost>([&](Dialog& d, CBoxHost& self) {
            script(d, self);
            if (d.IsOpen()) d.Cancel();
        });
        host.DoModal();
    }
    // Counts the dialogs of one class among those the driver has recorded, so a test can show that
    // a key opened none.
    int Opened(const char* className) const {
        int n = 0;
        for (const auto& dlg : ui.Dialogs()) n += dlg.className == className;
        return n;
    }
    // Sends the message straight to the control, so the box has to find the state out for itself.
    static void ReadOnly(Dialog& d, int id) { ::SendMessage(d.Item(id), EM_SETREADONLY, TRUE, 0); }
};

TEST_F(LookupBoxes, ReadOnlyCompanyAndListBoxesIgnoreF1TheRepBoxDoesNot) {
    ui.OnDialog<CRepCodeLookup>([](Dialog& d, CRepCodeLookup&) { d.Ok(); });
    Run([&](Dialog& d, CBoxHost& self) {
        d.SetText(kComp, "smith").SetText(kPC, "60");
        ReadOnly(d, kComp);
        ReadOnly(d, kPC);
        ReadOnly(d, kRep);
        d.Key(kComp, VK_F1).Key(kPC, VK_F1);
        EXPECT_EQ(Opened("CCompanyLookup") + Opened("CPostCodeLookup"), 0);
        d.Key(kRep, VK_F1);
        EXPECT_EQ(Opened("CRepCodeLookup"), 1);
        // The code arrives padded with blanks to eight characters, and the box keeps them.
        EXPECT_EQ(d.Text(kRep), "JB      ");
        EXPECT_EQ(self.sent, (std::vector<Sent>{{WM_LOOKUP_REP_PICKED, kRep}}));
        EXPECT_EQ(d.Text(kComp), "smith");
    });
}

TEST_F(LookupBoxes, ACompanyPickGivesTheCodeWithOrWithoutTildeThenItsMessage) {
    CString seenSearch, seenLetters;
    // The handler serves both boxes, so after the run the two variables hold what the second one,
    // comp1, passed on.
    ui.OnDialog<CCompanyLookup>([&](Dialog& d, CCompanyLookup& self) {
        seenSearch = self.searchText;
        seenLetters = self.classLetters;
        d.Ok();
    });
    Run(
        [&](Dialog& d, CBoxHost& self) {
            d.SetText(kComp, "smith").Key(kComp, VK_F1);
            EXPECT_EQ(d.Text(kComp), "~SMI001");
            d.SetText(kComp1, "smi").Key(kComp1, VK_F1);
            EXPECT_EQ(d.Text(kComp1), "SMI001");
            // A company message carries the number of the box that sent it, which is how the
            // parent tells the two apart.
            EXPECT_EQ(self.sent, (std::vector<Sent>{{WM_LOOKUP_COMPANY_PICKED, kComp}, {WM_LOOKUP_COMPANY_PICKED, kComp1}}));
        },
        [](CBoxHost& host) {
            host.comp.classLetters = host.comp1.classLetters = "C";
            // Set on the first box alone. The same client then gives ~SMI001 there and plain
            // SMI001 in the other.
            host.comp.codeWithTilde = true;
        });
    EXPECT_EQ(seenSearch, "smi");
    EXPECT_EQ(seenLetters, "C");
    // Cancel, and OK with nothing found, keep the text and send nothing.
    ui.OnDialog<CCompanyLookup>([&](Dialog& d, CCompanyLookup&) { d.Cancel(); });
    Run([&](Dialog& d, CBoxHost& self) {
        d.SetText(kComp, "smith").Key(kComp, VK_F1);
        EXPECT_EQ(d.Text(kComp), "smith");
        EXPECT_TRUE(self.sent.empty());
    });
    ui.OnDialog<CCompanyLookup>([&](Dialog& d, CCompanyLookup& self) {
        EXPECT_EQ(self.m_list.GetCount(), 0);
        d.Ok();
    });
    Run([&](Dialog& d, CBoxHost& self) {
        // The lookup opens with an empty list. OK then has nothing to return and must act like
        // Cancel, leaving the typed text alone.
        d.SetText(kComp, "nobody").Key(kComp, VK_F1);
        EXPECT_EQ(d.Text(kComp), "nobody");
        EXPECT_TRUE(self.sent.empty());
    });
}

TEST_F(LookupBoxes, AListPickSendsByListMode) {
    int listSeen = -1;
    ui.OnDialog<CPostCodeLookup>([&](Dialog& d, CPostCodeLookup& self) {
        listSeen = self.listNumber;
        EXPECT_FALSE(d.Visible(1020));
        d.Ok();
    });
    // What each list mode sends after a pick: mode 0 nothing, mode 2 the details message, the
    // others the list message. The parameter is 0 here, not the box's number.
    const std::pair<int, std::vector<Sent>> cases[] = {
        {0, {}},
        {1, {{WM_LOOKUP_LIST_PICKED, 0}}},
        {2, {{WM_LOOKUP_DETAILS_PICKED, 0}}},
        {3, {{WM_LOOKUP_LIST_PICKED, 0}}},
        {4, {{WM_LOOKUP_LIST_PICKED, 0}}},
        {5, {{WM_LOOKUP_LIST_PICKED, 0}}},
    };
    // Indexed by list mode: mode 2 reads table 22, so the box must show Entry of 22.
    const int tables[] = {17, 21, 22, 23, 24, 20};
    for (const auto& c : cases) {
        const int mode = c.first;
        const auto& expected = c.second;
        Run(
            [&](Dialog& d, CBoxHost& self) {
                d.Key(kPC, VK_F1);
                EXPECT_EQ(d.Text(kPC), EntryOf(tables[mode])) << mode;
                EXPECT_EQ(self.sent, expected) << mode;
            },
            [mode](CBoxHost& host) { host.pc.listMode = mode; });
        EXPECT_EQ(listSeen, mode);
    }
}

TEST_F(LookupBoxes, TaxCodeBoxTakesOnlyLettersOfTheCodesAndPicksOne) {
    ui.OnDialog<CTaxCodeLookup>([&](Dialog& d, CTaxCodeLookup& self) {
        // The box passes its text on as the search text. It was typed as a small f and already
        // turned into a capital.
        EXPECT_EQ(self.searchText, "F");
        d.SelectString(kList, "I   Input Taxed").Ok();
    });
    Run([&](Dialog& d, CBoxHost& self) {
        d.Type(kTax, "g");
        EXPECT_EQ(d.Text(kTax), "G");
        // Refused characters leave the selected text in place.
        d.Type(kTax, "7").TypeMore(kTax, "x.");
        EXPECT_EQ(d.Text(kTax), "G");
        d.Type(kTax, "gf");
        EXPECT_EQ(d.Text(kTax), "GF");
        d.SetText(kTax, "").TypeMore(kTax, "7x");
        EXPECT_EQ(d.Text(kTax), "");
        d.Type(kTax, "f");
        // F1 still works in a read-only tax box, as it does in the rep box and unlike the list and
        // company boxes.
        ReadOnly(d, kTax);
        d.Key(kTax, VK_F1);
        // Of the picked line, I   Input Taxed, just the code reaches the box.
        EXPECT_EQ(d.Text(kTax), "I");
        EXPECT_EQ(self.sent, (std::vector<Sent>{{WM_LOOKUP_TAXCODE_PICKED, 0}}));
    });
}

TEST_F(LookupBoxes, ModeHelpLetterIsTakenOnlyWhenItSuitsTheFile) {
    // Captured by reference, so the script can change the answer between two presses of F1.
    char answer = 'A';
    ui.OnDialog<CModeLookup>([&](Dialog& d, CModeLookup&) {
        EXPECT_EQ(d.Text(1495).Left(3), "P -");
        // Plays the click on a letter by sending the message to the help dialog itself. It does
        // not travel on to the host, which is why sent stays empty.
        d.wnd()->SendMessage(WM_LOOKUP_MODE_CHOSEN, WPARAM(answer), 0);
    });
    office.doc->SetActingCode("P");
    Run([&](Dialog& d, CBoxHost& self) {
        d.SetText(kMode, "P").Key(kMode, VK_F1);
        EXPECT_EQ(d.Text(kMode), "A");
        answer = 'V';
        d.Key(kMode, VK_F1);
        // With acting code P the letter A was accepted, but V does not suit, so the box keeps the
        // A.
        EXPECT_EQ(d.Text(kMode), "A");
        // Typing is left alone.
        d.Type(kMode, "x7");
        EXPECT_EQ(d.Text(kMode), "x7");
        EXPECT_TRUE(self.sent.empty());
    });
    // Closing the help cancels it.
    ui.OnDialog<CModeLookup>([&](Dialog& d, CModeLookup&) { d.Close(); });
    Run([&](Dialog& d, CBoxHost&) {
        d.SetText(kMode, "P").Key(kMode, VK_F1);
        EXPECT_EQ(d.Text(kMode), "P");
    });
}

TEST_F(LookupBoxes, ReferenceBoxMaskByFirmAndConversionType) {
    struct Case {
        const char* firm;
        int convType;
        const char* mask;
        char prompt;
    };
    // Conversion type 2 gives three blanks and six digits whatever the firm. Otherwise FRWN takes
    // nine letters or digits, while DEMO takes nine digits for type 1 and, for type 0, four
    // digits, a slash, three digits and a letter or digit, as in 2026/001A.
    const Case cases[] = {
        {"DEMO", 0, "####\\/###A", '_'}, {"DEMO", 2, "   ######", '_'}, {"FRWN", 2, "   ######", '_'},
        {"FRWN", 0, "AAAAAAAAA", ' '},   {"FRWN", 1, "AAAAAAAAA", ' '}, {"DEMO", 1, "#########", ' '},
    };
    for (const Case& c : cases) {
        office.doc->SetFirmCode(c.firm);
        office.doc->m_conversionType = c.convType;
        // Made after the firm and type are set, and asked without a window: the mask does not wait
        // for the control to exist.
        CMyEditRefNumLookup box;
        EXPECT_EQ(box.GetMask(), c.mask) << c.firm << " " << c.convType;
        EXPECT_EQ(box.GetPromptSymbol(), c.prompt) << c.firm << " " << c.convType;
    }
}

TEST_F(LookupBoxes, ReferenceBoxOpensTheInstalledChooserOnly) {
    Run([&](Dialog& d, CBoxHost& self) {
        // The chooser is shared by the whole program. This half needs it unset, and F1 must then
        // do nothing.
        ASSERT_FALSE(parties::HasRefNumChooser());
        d.Key(kRef, VK_F1);
        EXPECT_TRUE(self.sent.empty());
    });
    parties::RefNumChooserRequest seen;
    bool answer = true;
    // Fills in a choice even when it returns false, so the second press shows that the box goes by
    // the return value and not by the text.
    parties::SetRefNumChooser([&](const parties::RefNumChooserRequest& request, CString& chosen) {
        seen = request;
        chosen = "2026/001A";
        return answer;
    });
    Run(
        [&](Dialog& d, CBoxHost& self) {
            ReadOnly(d, kRef);
            d.Key(kRef, VK_F1);
            EXPECT_EQ(d.Text(kRef), "2026/001A");
            EXPECT_TRUE(seen.ledgerMode);
            EXPECT_FALSE(seen.makeCurrent);
            EXPECT_EQ(seen.owner, &self.ref);
            EXPECT_EQ(self.sent, (std::vector<Sent>{{WM_LOOKUP_REFNUM_PICKED, 0}}));
            answer = false;
            d.SetText(kRef, "2025/002B").Key(kRef, VK_F1);
            EXPECT_EQ(d.Text(kRef), "2025/002B");
            EXPECT_EQ(self.sent.size(), 1u);
        },
        [](CBoxHost& host) {
            host.ref.ledgerMode = true;
            host.ref.makeCurrent = false;
        });
    // Removes the chooser, whose lambda refers to this test's locals.
    parties::SetRefNumChooser(nullptr);
}

TEST_F(LookupBoxes, MessagesGoToTheOwnerWhenOneIsSet) {
    // Stands outside the script so that it outlives the run and its messages can be read.
    CBoxHost other;
    ui.OnDialog<CRepCodeLookup>([](Dialog& d, CRepCodeLookup&) { d.Ok(); });
    Run(
        [&](Dialog& d, CBoxHost& self) {
            d.Key(kRep, VK_F1);
            // List 1 is the second rep list, where Anne Black is the entry. Its code comes padded
            // to five characters, not eight.
            EXPECT_EQ(d.Text(kRep), "AB   ");
            EXPECT_EQ(self.sent, (std::vector<Sent>{{WM_LOOKUP_REP_PICKED, kRep}}));
            // A modeless second host as the box's owner.
            ASSERT_TRUE(other.Create(kHostDialog, &self));
            self.rep.SetOwner(&other);
            d.Key(kRep, VK_F1);
            // The second pick goes to the owner instead of the parent, not to both: the host's
            // count stays at one.
            EXPECT_EQ(self.sent.size(), 1u);
            EXPECT_EQ(other.sent, (std::vector<Sent>{{WM_LOOKUP_REP_PICKED, kRep}}));
            // Destroyed while the host, its parent window, is still open.
            other.DestroyWindow();
        },
        [](CBoxHost& host) { host.rep.repList = 1; });
}

TEST_F(LookupBoxes, ColoursByStateAndRunTimeClasses) {
    Run([&](Dialog& d, CBoxHost& self) {
        COLORREF text, back;
        self.pc.textColour = RGB(1, 2, 3);
        self.pc.backColour = RGB(4, 5, 6);
        self.pc.readOnlyTextColour = RGB(7, 8, 9);
        self.pc.readOnlyBackColour = RGB(10, 11, 12);
        self.pc.StateColours(text, back);
        EXPECT_EQ(std::make_pair(text, back), std::make_pair(RGB(1, 2, 3), RGB(4, 5, 6)));
        ReadOnly(d, kPC);
        self.pc.StateColours(text, back);
        EXPECT_EQ(std::make_pair(text, back), std::make_pair(RGB(7, 8, 9), RGB(10, 11, 12)));
        // The box is still read-only here, so this shows that disabled comes before read-only. The
        // custom colours give way to the system's grey text on button face.
        self.pc.EnableWindow(FALSE);
        self.pc.StateColours(text, back);
        EXPECT_EQ(std::make_pair(text, back),
                  std::make_pair(GetSysColor(COLOR_GRAYTEXT), GetSysColor(COLOR_BTNFACE)));
        // A box that answers for its own colours must return a brush; null would leave the
        // painting to the parent.
        EXPECT_NE(self.pc.CtlColor(nullptr, 0), nullptr);

        EXPECT_TRUE(self.comp1.IsKindOf(RUNTIME_CLASS(CMyEditBoxComp1)));
        EXPECT_TRUE(self.comp1.IsKindOf(RUNTIME_CLASS(COXEdit)));
        // The two company boxes are told apart by run-time class, although they behave alike.
        // Likewise a PC1 box counts as a PC box, but not the other way round.
        EXPECT_FALSE(self.comp.IsKindOf(RUNTIME_CLASS(CMyEditBoxComp1)));
        EXPECT_TRUE(self.pc.IsKindOf(RUNTIME_CLASS(CDefaultEdit)));
        EXPECT_FALSE(self.pc.IsKindOf(RUNTIME_CLASS(CMyEditBoxPC1)));
        CMyEditBoxPC1 pc1;
        EXPECT_TRUE(pc1.IsKindOf(RUNTIME_CLASS(CMyEditBoxPC)));
        EXPECT_TRUE(self.ref.IsKindOf(RUNTIME_CLASS(COXMaskedEdit)));
    });
}

}  // namespace
