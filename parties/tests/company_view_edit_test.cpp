// The details editor through the window driver: layouts by mode, class lists, names and
// greetings formatted as they are typed, the unit number and suburb rules, the related
// company, OK's checks and the identification of an unsaved client.
#include "parties/ui/company_view_edit.h"

#include "parties/party_services.h"
#include "parties/tests/company_test_support.h"
#include "parties/third_party_procedures.h"

namespace {

using E = COtherCompanyViewEdit;
using mfc::testing::Dialog;
using partiestest::kClientsTable;

// Couples the lookup test office, with its postcode and street tables, to the window driver. Each
// test fills the editor's `values`, lets a script work the open dialog through Run, and checks the
// boxes inside the script and `values` after it.
class CompanyEditor : public partiestest::CompanyTest {
protected:
    // Runs the editor on `values` with the script, then cancels it if it stayed open; the
    // dialog's result.
    INT_PTR Run(E& editor, const std::function<void(Dialog&, E&)>& script) {
        // Installed before DoModal, which does not return until the dialog closes. Posted messages
        // are run first, so that the script sees the dialog after its deferred opening work. The
        // final Cancel ends a script that left the dialog open; without it DoModal would wait on.
        ui.OnDialog<E>([&](Dialog& d, E& self) {
            ui.RunPostedMessages();
            script(d, self);
            if (d.IsOpen()) d.Cancel();
        });
        return editor.DoModal();
    }
    // A new individual client as the list's Add starts one.
    static void NewClient(E& editor, bool structured) {
        editor.values.mode = "C";
        editor.values.classDescription = "Client";
        editor.values.isClient = editor.values.isIndividual = true;
        // True gives separate surname and given name boxes and a split address; false gives one
        // name box and plain postal lines.
        editor.values.structuredAddress = structured;
    }
};

// Follows one record through load, dialog, OK and save. The stored class "S" is read as
// "Settlement Agent", which is not among the three classes a client may have, so nothing is
// selected and OK carries the empty selection back. The name has to come through unchanged.
TEST_F(CompanyEditor, AClientOfACompanyClassOpensWithoutClassAndSavesItEmpty) {
    const long record =
        AddParty(kClientsTable, {{"CODE", "SMI001"}, {"NAME", "SMITH, John"}, {"CLASS", "S"}, {"INDIVIFLAG", "T"}});
    E editor;
    editor.values.mode = "C";
    editor.values.code = "SMI001";
    {
        // The inner scope ends the table handle before the dialog opens; from here on the record
        // lives only in `values`.
        TableHandle table;
        ASSERT_TRUE(parties::OpenThirdPartyTable(*office.doc, "C", table));
        ASSERT_TRUE(editor.LoadRecord(table.get()));
    }
    EXPECT_EQ(editor.values.classDescription, "Settlement Agent");
    ASSERT_EQ(Run(editor,
                  [&](Dialog& d, E&) {
                      EXPECT_EQ(d.Caption(), "Client Details");
                      // Index -1 means no selection, which differs from selecting an entry whose
                      // text is empty.
                      EXPECT_EQ(d.CurSel(E::IDC_CLASS), -1);
                      EXPECT_EQ(d.ItemCount(E::IDC_CLASS), 3);
                      EXPECT_EQ(d.Text(E::IDC_CODE_LABEL), "Client Code");
                      EXPECT_FALSE(d.Enabled(E::IDC_CODE));
                      EXPECT_TRUE(d.Checked(E::IDC_IS_CLIENT));
                      EXPECT_TRUE(d.Visible(E::IDC_IDENTIFICATION));
                      EXPECT_TRUE(d.Visible(E::IDC_BUSINESS_PHONE));
                      d.Ok();
                  }),
              IDOK);
    EXPECT_EQ(editor.values.classDescription, "");
    // The record is written by this call, from the `values` that OK filled.
    ASSERT_TRUE(parties::UpdateThirdParty(*office.doc, "C", record, editor.values).saved);
    EXPECT_EQ(office.Read(kClientsTable, record, "CLASS"), "");
    EXPECT_EQ(office.Read(kClientsTable, record, "NAME"), "SMITH, John");
}

// The first editor keeps its default values and so shows the third-party layout. Both halves
// change the class while the dialog is open, because the fee boxes must follow the selection and
// not just the class at opening. Run's result is not checked: these scripts end through its
// Cancel.
TEST_F(CompanyEditor, ClassListsAndFeeGroupsFollowModeAndClass) {
    E company;
    Run(company, [&](Dialog& d, E&) {
        EXPECT_EQ(d.Caption(), "Third Parties Details");
        EXPECT_EQ(d.ItemCount(E::IDC_CLASS), 11);
        EXPECT_EQ(d.Text(E::IDC_CLASS), "Settlement Agent");
        EXPECT_TRUE(d.Visible(E::IDC_RELATED));
        EXPECT_FALSE(d.Visible(E::IDC_BUSINESS_PHONE));
        EXPECT_FALSE(d.Visible(E::IDC_IDENTIFICATION));
        EXPECT_FALSE(d.Visible(E::IDC_ENQUIRY_FEE));
        // A strata company has an enquiry fee but no orders fee; the local authority class below
        // shows both.
        d.SelectString(E::IDC_CLASS, "Strata Company");
        EXPECT_TRUE(d.Visible(E::IDC_ENQUIRY_FEE));
        EXPECT_FALSE(d.Visible(E::IDC_ORDERS_FEE));
    });
    E authority;
    authority.values.mode = "A";
    authority.values.classDescription = "Water Authority";
    Run(authority, [&](Dialog& d, E&) {
        EXPECT_EQ(d.Caption(), "Authority Details");
        EXPECT_EQ(d.Text(E::IDC_CLASS), "Water Authority");
        EXPECT_FALSE(d.Visible(E::IDC_IS_INDIVIDUAL));
        EXPECT_EQ(d.Text(E::IDC_CODE_LABEL), "Authority Code");
        EXPECT_EQ(d.Text(E::IDC_NAME_LABEL), "Authority Name");
        EXPECT_FALSE(d.Visible(E::IDC_ENQUIRY_FEE));
        // A water authority showed no fee boxes, so this change has to bring them up.
        d.SelectString(E::IDC_CLASS, "Authority (Local/Govt)");
        EXPECT_TRUE(d.Visible(E::IDC_ENQUIRY_FEE));
        EXPECT_TRUE(d.Visible(E::IDC_ORDERS_FEE));
        EXPECT_TRUE(d.Visible(E::IDC_ORDERS_APPLIES));
    });
}

// Changing the class works out again which controls show. The second postal label and its box must
// come out alike: both shown with plain postal lines, both hidden with the split address.
TEST_F(CompanyEditor, AClassChangeShowsTheSecondPostalLabelOnlyWithItsBox) {
    for (bool structured : {false, true}) {
        E editor;
        NewClient(editor, structured);
        Run(editor, [&](Dialog& d, E&) {
            d.SelectString(E::IDC_CLASS, "Friend");
            EXPECT_EQ(d.Visible(E::IDC_POSTAL_LABEL2), !structured) << "structured " << structured;
            EXPECT_EQ(d.Visible(E::IDC_POSTAL2), !structured) << "structured " << structured;
        });
    }
}

// An empty class stays empty rather than taking the first class; the focus goes to the name box
// the layout shows.
TEST_F(CompanyEditor, AnEmptyClassSelectsTheEmptyEntryAndTheFocusGoesToTheShownNameBox) {
    E company;
    company.values.classDescription = "";
    Run(company, [&](Dialog& d, E&) {
        // Index 10 is the last of the eleven entries counted for this mode above, so the empty
        // class is a real entry at the end of the list and not a missing selection.
        EXPECT_EQ(d.CurSel(E::IDC_CLASS), 10);
        EXPECT_EQ(d.Text(E::IDC_CLASS), "");
    });
    for (bool structured : {false, true}) {
        E client;
        NewClient(client, structured);
        Run(client, [&](Dialog& d, E&) {
            // Each layout hides the other's name box, so the test checks that the box is visible
            // as well as focused.
            const int shown = structured ? E::IDC_SURNAME : E::IDC_NAME;
            EXPECT_TRUE(d.Visible(shown)) << "structured " << structured;
            EXPECT_TRUE(d.Focused(shown)) << "structured " << structured;
        });
    }
}

TEST_F(CompanyEditor, ATypedNameIsFormattedAndFillsPostalNameAndGreetingByTheOfficeStyles) {
    // The styles go into the office table before the editor is made; the script's first two checks
    // confirm that the editor picked them up.
    SetNameStyles(1, 1);
    E editor;
    NewClient(editor, false);
    Run(editor, [&](Dialog& d, E& self) {
        EXPECT_EQ(self.addresseeStyle, 1);
        EXPECT_EQ(self.salutationStyle, 1);
        EXPECT_EQ(d.Text(E::IDC_NAME_LABEL), "SURNAME, Given");
        // The first loss of the focus after opening is passed over.
        d.Focus(E::IDC_NAME).Focus(E::IDC_TEL);
        // Leaving the box does the work. "smith, john" is split at the comma into an upper-case
        // surname and a capitalised given name; postal style 1 then gives "Mr & Mrs Smith" and
        // greeting style 1 gives "John".
        d.Type(E::IDC_NAME, "smith, john").Focus(E::IDC_TEL);
        EXPECT_EQ(d.Text(E::IDC_NAME), "SMITH, John");
        EXPECT_EQ(d.Text(E::IDC_POSTAL_NAME), "Mr & Mrs Smith");
        EXPECT_EQ(d.Text(E::IDC_GREETING), "John");
        // A greeting edited later keeps its capitals; one typed into an empty box does not.
        d.Type(E::IDC_GREETING, "JOHN and MARY").Focus(E::IDC_TEL);
        EXPECT_EQ(d.Text(E::IDC_GREETING), "JOHN and MARY");
        d.SetText(E::IDC_GREETING, "").Type(E::IDC_GREETING, "dear FRIEND").Focus(E::IDC_TEL);
        EXPECT_EQ(d.Text(E::IDC_GREETING), "Dear Friend");
        // The capital after the slash has to survive; lower-casing everything after the first
        // letter of a word would give "Sir/madam".
        d.SetText(E::IDC_GREETING, "").Type(E::IDC_GREETING, "Sir/Madam").Focus(E::IDC_TEL);
        EXPECT_EQ(d.Text(E::IDC_GREETING), "Sir/Madam");
        // A name already there is not reformatted, but the lines follow it.
        d.Type(E::IDC_NAME, "JONES, mary").Focus(E::IDC_TEL);
        EXPECT_EQ(d.Text(E::IDC_NAME), "JONES, mary");
        // The surname gets its own capitals for the postal line, "JONES" becoming "Jones",
        // although the name box is left as typed.
        EXPECT_EQ(d.Text(E::IDC_POSTAL_NAME), "Mr & Mrs Jones");
    });
}

// Walks one dialog through the structured layout in order: what is visible, the lines filled from
// the title, the unit rule, the PO box switch and the one-line address. Later steps build on boxes
// filled by earlier ones, so their order matters.
TEST_F(CompanyEditor, StructuredClientLayoutTitleAndUnitNumberRules) {
    // Greeting style 2 uses title and surname, where style 1 in the test before used the given
    // name.
    SetNameStyles(1, 2);
    E editor;
    NewClient(editor, true);
    Run(editor, [&](Dialog& d, E& self) {
        EXPECT_TRUE(d.Visible(E::IDC_SURNAME));
        EXPECT_FALSE(d.Visible(E::IDC_NAME));
        EXPECT_TRUE(d.Visible(E::IDC_GIVEN));
        EXPECT_EQ(d.Text(E::IDC_NAME_LABEL), "SURNAME");
        // The ABN label is reused for the date of birth in this layout, next to the date box
        // checked below.
        EXPECT_EQ(d.Text(E::IDC_ABN_LABEL), "DOB");
        EXPECT_TRUE(d.Visible(E::IDC_DOB));
        EXPECT_TRUE(d.Visible(E::IDC_TITLE));
        EXPECT_EQ(d.ItemCount(E::IDC_TITLE), 9);
        EXPECT_EQ(d.Text(E::IDC_POSTAL_LABEL1), "Postal Address");
        EXPECT_EQ(d.Text(E::IDC_POSTAL_LABEL3), "Old Format");
        EXPECT_FALSE(d.Visible(E::IDC_POSTAL1));
        EXPECT_TRUE(d.Visible(E::IDC_STREET_NAME));
        EXPECT_TRUE(d.Visible(E::IDC_SUBURB));
        EXPECT_TRUE(d.Visible(E::IDC_PO_BOX));
        // The counts come from the fixture's tables: three street types, and the suburbs PERTH and
        // SUBIACO.
        EXPECT_EQ(d.ItemCount(E::IDC_STREET_TYPE), 3);
        EXPECT_EQ(d.ItemCount(E::IDC_SUBURB), 2);

        d.SetText(E::IDC_SURNAME, "Brown").SetText(E::IDC_GIVEN, "Ann");
        // Leaving the title box is what turns "mrs" into "Mrs" and fills the postal name and
        // greeting. The given title takes the place of the "Mr & Mrs" used when there is none.
        d.Focus(E::IDC_TITLE).SetText(E::IDC_TITLE, "mrs").Focus(E::IDC_TEL);
        EXPECT_EQ(d.Text(E::IDC_TITLE), "Mrs");
        EXPECT_EQ(d.Text(E::IDC_POSTAL_NAME), "Mrs Brown");
        EXPECT_EQ(d.Text(E::IDC_GREETING), "Mrs Brown");

        // A unit type without a number keeps the focus in the number box.
        d.SetText(E::IDC_UNIT_TYPE, "Unit").Focus(E::IDC_UNIT_NUM).Focus(E::IDC_TEL);
        EXPECT_TRUE(d.Focused(E::IDC_UNIT_NUM));
        d.Type(E::IDC_UNIT_NUM, "3b").Focus(E::IDC_TEL);
        EXPECT_EQ(d.Text(E::IDC_UNIT_NUM), "3B");
        EXPECT_TRUE(d.Focused(E::IDC_TEL));

        // Ticking the box swaps the street boxes for a postal line. It is unticked again because
        // the steps below fill the street boxes.
        d.Check(E::IDC_PO_BOX);
        EXPECT_TRUE(d.Visible(E::IDC_POSTAL1));
        EXPECT_FALSE(d.Visible(E::IDC_STREET_NAME));
        d.Check(E::IDC_PO_BOX, false);
        d.SetText(E::IDC_STREET_NUM, "12").SetText(E::IDC_STREET_NAME, "hay").SetText(E::IDC_STREET_TYPE, "Street");
        d.SetText(E::IDC_SUBURB, "PERTH").SetText(E::IDC_POSTCODE, "6000").SetText(E::IDC_COUNTRY, "AUSTRALIA");
        // Builds the old-format line from the parts: unit type and number, a comma, then street,
        // suburb, state and postcode. "3B" is left from the unit step, "hay" is capitalised, WA
        // was not set by this script, and the country is left out.
        d.Click(E::IDC_ONE_LINE);
        EXPECT_EQ(d.Text(E::IDC_POSTAL3), "Unit 3B, 12 Hay Street PERTH WA 6000");
        SaveShot(*d.wnd(), "client_editor_structured.png");
        (void)self;
    });
}

TEST_F(CompanyEditor, ASuburbInTwoStatesFillsWaAndItsPostcode) {
    // The NSW record is added before the WA one, so taking simply the first match would give 2999
    // and fail the test.
    AddPostcode("2999", "TWOSTATES", "NSW");
    AddPostcode("6999", "TWOSTATES", "WA");
    AddPostcode("3999", "ELSEWHERE", "VIC");
    E editor;
    NewClient(editor, true);
    Run(editor, [&](Dialog& d, E&) {
        // The state is emptied first, so the WA found afterwards can only come from the suburb
        // lookup. The lower-case entry shows that the search does not depend on how the suburb was
        // typed.
        d.SetText(E::IDC_STATE, "").Focus(E::IDC_SUBURB).SetText(E::IDC_SUBURB, "twostates").Focus(E::IDC_TEL);
        EXPECT_EQ(d.Text(E::IDC_SUBURB), "TWOSTATES");
        EXPECT_EQ(d.Text(E::IDC_STATE), "WA");
        EXPECT_EQ(d.Text(E::IDC_POSTCODE), "6999");
        // Outside WA the first record's state and postcode; an unknown suburb changes nothing.
        d.Focus(E::IDC_SUBURB).SetText(E::IDC_SUBURB, "ELSEWHERE").Focus(E::IDC_TEL);
        EXPECT_EQ(d.Text(E::IDC_STATE), "VIC");
        EXPECT_EQ(d.Text(E::IDC_POSTCODE), "3999");
        // The values of the suburb before remain, so 3999 now stands beside a suburb that is not
        // in the list.
        d.Focus(E::IDC_SUBURB).SetText(E::IDC_SUBURB, "NOWHERE").Focus(E::IDC_TEL);
        EXPECT_EQ(d.Text(E::IDC_POSTCODE), "3999");
    });
}

// Covers the three ways the name is brought up to date: on opening, on leaving the code box, and
// on the message for a company picked from the lookup.
TEST_F(CompanyEditor, TheRelatedCompanyShowsItsName) {
    AddParty(kCompanyTable, {{"CODE", "BANK1"}, {"NAME", "First Bank"}, {"CLASS", "B"}});
    E editor;
    editor.values.relatedCode = "BANK1";
    Run(editor, [&](Dialog& d, E&) {
        EXPECT_EQ(d.Text(E::IDC_RELATED_NAME), "First Bank");
        // No company has the code NONE, so leaving the box hides the name instead of keeping
        // "First Bank" on show.
        d.Focus(E::IDC_RELATED).SetText(E::IDC_RELATED, "NONE").Focus(E::IDC_TEL);
        EXPECT_FALSE(d.Visible(E::IDC_RELATED_NAME));
        d.SetText(E::IDC_RELATED, "BANK1");
        // Setting the text moves no focus, so this message alone makes the editor look up the name
        // again. It carries the id of the box that was filled.
        d.wnd()->SendMessage(WM_LOOKUP_COMPANY_PICKED, E::IDC_RELATED, 0);
        EXPECT_TRUE(d.Visible(E::IDC_RELATED_NAME));
        EXPECT_EQ(d.Text(E::IDC_RELATED_NAME), "First Bank");
    });
}

TEST_F(CompanyEditor, OkRefusesAnEmptyNameOrCodeAndIdentificationNeedsACode) {
    // The boxes are expected in this order: OK on an empty name, OK on a name of only a comma and
    // blanks, then OK with a good name but no code.
    ui.ExpectMessageBox("Please enter a valid Name", IDOK);
    ui.ExpectMessageBox("Please enter a valid Name", IDOK);
    ui.ExpectMessageBox("Please enter a valid Company Code", IDOK);
    E company;
    // Lets the code box be used, so that the refusal can send the focus there and a code can be
    // typed.
    company.CodeEditable = true;
    ASSERT_EQ(Run(company,
                  [&](Dialog& d, E&) {
                      d.Ok();
                      d.SetText(E::IDC_NAME, " , ").Ok();
                      EXPECT_TRUE(d.Focused(E::IDC_NAME));
                      d.SetText(E::IDC_NAME, "Acme Pty Ltd").Ok();
                      EXPECT_TRUE(d.IsOpen());
                      EXPECT_TRUE(d.Focused(E::IDC_CODE));
                      // Typed letters turn to capitals in the code box, so "acme" is returned as
                      // "ACME".
                      d.Type(E::IDC_CODE, "acme").Ok();
                  }),
              IDOK);
    EXPECT_EQ(company.values.code, "ACME");
    EXPECT_EQ(company.values.name, "Acme Pty Ltd");

    ui.ExpectMessageBox("Please enter a valid Name", IDOK);
    ui.ExpectMessageBox(
        "You cannot enter the Identification screen until the client has been saved and allocated a code", IDOK);
    E client;
    NewClient(client, true);
    ASSERT_EQ(Run(client,
                  [&](Dialog& d, E&) {
                      // A given name alone is not enough: the structured layout needs a surname,
                      // and the refusal puts the focus there.
                      d.SetText(E::IDC_GIVEN, "Ann").Ok();
                      EXPECT_TRUE(d.Focused(E::IDC_SURNAME));
                      // The client has no code yet, so the button shows the message and the dialog
                      // stays open. The OK that follows succeeds without a code, unlike the
                      // company's above.
                      d.Click(E::IDC_IDENTIFICATION);
                      d.SetText(E::IDC_SURNAME, "Brown").Ok();
                  }),
              IDOK);
    // OK joins the two boxes with a comma and a blank. The surname was set without a focus move
    // and keeps its capitals as entered.
    EXPECT_EQ(client.values.name, "Brown, Ann");
    // Three messages from the company and two from the client.
    EXPECT_EQ(ui.MessageBoxes().size(), 5u);
}

// NAME holds 100 characters: the box takes no more, and a longer name put there another way
// is refused on OK rather than cut short when it is saved.
TEST_F(CompanyEditor, TheNameTakesAHundredCharactersAndOkRefusesALongerOne) {
    // One "A" and 99 times "b" make exactly 100 characters, the longest name accepted.
    const CString hundred("A" + CString('b', 99));
    ui.ExpectMessageBox("Please enter no more than 100 characters.", IDOK);
    E company;
    // With a code given, only the name can hold OK back.
    company.values.code = "ACME";
    ASSERT_EQ(Run(company,
                  [&](Dialog& d, E&) {
                      // Typing obeys the limit of the box, so the last five of 105 characters are
                      // dropped. SetText below passes by that limit and puts in 101, which leaves
                      // the refusal to OK.
                      d.Type(E::IDC_NAME, hundred + "cdefg");
                      EXPECT_EQ(d.Text(E::IDC_NAME), hundred);
                      d.SetText(E::IDC_NAME, hundred + "c").Ok();
                      EXPECT_TRUE(d.IsOpen());
                      EXPECT_TRUE(d.Focused(E::IDC_NAME));
                      d.SetText(E::IDC_NAME, hundred).Ok();
                  }),
              IDOK);
    EXPECT_EQ(company.values.name, hundred);
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

// In the structured layout the joined name is refused where it was typed, in the surname box.
TEST_F(CompanyEditor, ALongJoinedNameSendsTheFocusToTheSurnameBox) {
    ui.ExpectMessageBox("Please enter no more than 100 characters.", IDOK);
    E client;
    NewClient(client, true);
    ASSERT_EQ(Run(client,
                  [&](Dialog& d, E&) {
                      // Each part fits by itself, but joined they make 60 + 2 + 50 = 112
                      // characters. With "John" as the given name the length is 66 and OK accepts
                      // it.
                      d.SetText(E::IDC_SURNAME, CString('S', 60)).SetText(E::IDC_GIVEN, CString('g', 50));
                      d.Ok();
                      EXPECT_TRUE(d.IsOpen());
                      EXPECT_TRUE(d.Focused(E::IDC_SURNAME));
                      // The single name box is hidden in this layout, so focus sent there would
                      // leave the user nowhere to correct the name.
                      EXPECT_FALSE(d.Focused(E::IDC_NAME));
                      d.SetText(E::IDC_GIVEN, "John").Ok();
                  }),
              IDOK);
    EXPECT_EQ(client.values.name, CString('S', 60) + ", John");
    EXPECT_EQ(ui.MessageBoxes().size(), 1u);
}

// The services only record their calls, which shows what the editor passes to each and that a flag
// set through the editor reference is still there after the dialog closes.
TEST_F(CompanyEditor, IdentificationAndAustraliaPostGoToTheInstalledServices) {
    CString identified;
    int austPost = 0;
    parties::PartyServices services;
    services.identifyClient = [&](CWnd*, const CString& code, const CString& name, const CString&) {
        identified = code + "|" + name;
    };
    services.austPostButton = [&](E& editor) {
        ++austPost;
        editor.AusPostOnSave = true;
    };
    // The lambdas hold references to locals of this test, so the previous services must be put
    // back before it ends; a later call would otherwise reach variables that are gone.
    const parties::PartyServices previous = parties::SetPartyServices(services);
    E client;
    NewClient(client, false);
    client.values.code = "SMI001";
    client.values.name = "SMITH, John";
    Run(client, [&](Dialog& d, E&) {
        EXPECT_TRUE(d.Visible(E::IDC_AUST_POST));
        // This client has a code, so identification goes on to the service without the message
        // seen above. Neither service closes the dialog, so both buttons can be clicked in one
        // run.
        d.Click(E::IDC_IDENTIFICATION).Click(E::IDC_AUST_POST);
    });
    EXPECT_EQ(identified, "SMI001|SMITH, John");
    EXPECT_EQ(austPost, 1);
    EXPECT_TRUE(client.AusPostOnSave);
    E skipped;
    NewClient(skipped, false);
    // SkipIdCheck takes the Australia Post button away from a client that would otherwise show it.
    skipped.SkipIdCheck = true;
    Run(skipped, [&](Dialog& d, E&) { EXPECT_FALSE(d.Visible(E::IDC_AUST_POST)); });
    parties::SetPartyServices(previous);
}

TEST_F(CompanyEditor, APoBoxOpensTickedAndTheSplitterSwitchesALineLayoutToStructured) {
    E editor;
    NewClient(editor, true);
    // Leading blanks and small letters must not keep the line from being recognised as a PO box.
    // The one-line address below still shows the text as stored, blanks included.
    editor.values.postal[0] = "  po box 12";
    editor.values.suburb = "PERTH";
    editor.values.postcode = "6000";
    Run(editor, [&](Dialog& d, E&) {
        EXPECT_TRUE(d.Checked(E::IDC_PO_BOX));
        EXPECT_TRUE(d.Visible(E::IDC_POSTAL1));
        EXPECT_FALSE(d.Visible(E::IDC_STREET_NAME));
        EXPECT_EQ(d.Text(E::IDC_POSTAL3), "  po box 12 PERTH WA 6000");
    });

    parties::PartyServices services;
    // Checks what the editor hands over, the first postal line and the name, and returns the parts
    // a user would have confirmed. Returning true stands for OK and lets the editor take them.
    services.splitAddress = [](CWnd*, const CString lines[3], const CString& name, parties::AddressParts& parts) {
        EXPECT_EQ(lines[0], "3/12 Hay St");
        EXPECT_EQ(name, "SMITH, John");
        parts.unitType = "Unit";
        parts.unitNumber = "3";
        parts.streetNumber = "12";
        parts.streetName = "Hay";
        parts.streetType = "Street";
        parts.suburb = "PERTH";
        parts.state = "WA";
        parts.country = "Australia";
        parts.postcode = "6000";
        return true;
    };
    const parties::PartyServices previous = parties::SetPartyServices(services);
    E lines;
    NewClient(lines, false);
    lines.values.name = "SMITH, John";
    lines.values.postal[0] = "3/12 Hay St";
    ASSERT_EQ(Run(lines,
                  [&](Dialog& d, E&) {
                      EXPECT_FALSE(d.Visible(E::IDC_PO_BOX));
                      EXPECT_TRUE(d.Visible(E::IDC_UPDATE_FORMAT));
                      // The click calls the splitter and changes the layout in the open dialog.
                      // The name is divided at the comma into "SMITH" and "John", and the
                      // old-format line is rebuilt from the parts, again without the country.
                      d.Click(E::IDC_UPDATE_FORMAT);
                      EXPECT_TRUE(d.Visible(E::IDC_SURNAME));
                      EXPECT_EQ(d.Text(E::IDC_SURNAME), "SMITH");
                      EXPECT_EQ(d.Text(E::IDC_GIVEN), "John");
                      EXPECT_EQ(d.Text(E::IDC_POSTAL3), "Unit 3, 12 Hay Street PERTH WA 6000");
                      d.Ok();
                  }),
              IDOK);
    parties::SetPartyServices(previous);
    // OK must keep the new layout in `values`, so that the record is saved as structured, and must
    // join the name back to what it was before the split.
    EXPECT_TRUE(lines.values.structuredAddress);
    EXPECT_EQ(lines.values.streetName, "Hay");
    EXPECT_EQ(lines.values.name, "SMITH, John");
}

}  // namespace
