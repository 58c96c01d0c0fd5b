// The order form as the user works it, through the test driver, with the stand-in of the
// insurer's library answering the call.
#include "services/ui/vellamy_box.h"

#include "core/window_routes.h"
#include "platform/mfc/testing/ui_driver.h"
#include "services/ui/resources.h"
#include "services/tests/services_office.h"

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include <cstdio>

namespace {

using namespace services;
using mfc::testing::Dialog;
using servicestest::ServicesOffice;

// Fourteen characters long, so that together with a price type from 0 to 3 it passes
// IsPolicyNumber. The failure tests reuse it with a type out of range.
constexpr const char* kPolicy = "AB123456789012";

class OrderForm : public ::testing::Test {
protected:
    OrderForm() {
        InstallWindowRoutes();
        // The default answer is a success; tests of failures replace it before they run the form.
        standIn.Answer(kPolicy, "1250.00", 0);
    }
    // Undoes the installation made in the constructor, so that the routes do not stay behind for
    // the next test.
    ~OrderForm() override { RemoveWindowRoutes(); }

    // One borrower with a client record and a title.
    void OneBuyer(const CString& title = "Mr", const CString& email = "john@smith.au") {
        // The entry is flagged as main and is alone, so it fills the form's fields and is also the
        // one borrower of the order.
        o.Purchaser("John Smith", true, {{"CLIENTCODE", "SMITHJ"}, {"EMAIL", email}, {"TELMOBI", "0412 345-678"}});
        o.Client("SMITHJ", title, "SMITH", "John", {{"STREETTYPE", "Road"}, {"SUBURB", "Perth"}});
    }
    // Runs the form with the script; the result of DoModal.
    int Run(std::function<void(Dialog&)> script, const CString& library = servicestest::kStandInLibrary) {
        // The script must be registered before DoModal, which does not return until the form is
        // closed. A script therefore has to end with the form closed, by a submission that
        // succeeds or by Cancel.
        ui.OnDialog<CVellamyBox>([script](Dialog& d, CVellamyBox&) { script(d); });
        CVellamyBox form(*o.doc);
        form.m_logonName = "clerk";
        form.m_password = "s3cret";
        form.m_libraryName = library;
        return int(form.DoModal());
    }
    // "No known risks" confirmed with Yes: the submission goes on, and the message that
    // follows (a part of its text when `part`) is answered.
    void SubmitWithoutRisk(Dialog& d, const CString& then = "", bool part = false) {
        d.Check(kIdcKnownRisksNo);
        // Expected boxes are queued before Ok because the whole submission, with its messages,
        // runs inside that call. The order matters too: the risk question comes first and the
        // outcome after it.
        ui.ExpectMessageBox(kNoRiskConfirmMessage, IDYES);
        // When `then` is empty and `part` is false nothing further is queued. Tests in which
        // another dialog comes before the outcome rely on that and queue the last message
        // themselves.
        if (part) ui.ExpectMessageBoxContaining(then, IDOK);
        else if (!then.IsEmpty()) ui.ExpectMessageBox(then, IDOK);
        d.Ok();
    }
    CString Rates(const char* field) { return o.Read(kRatesTable, o.rates, field); }

    ServicesOffice o;
    servicestest::StandIn standIn;
    mfc::testing::UiDriver ui;
};

TEST_F(OrderForm, OpensFilledWithYesCheckedAndTheRiskEditable) {
    OneBuyer();
    Run([&](Dialog& d) {
        EXPECT_EQ(d.Caption(), "Vellamy Form");
        EXPECT_EQ(d.Text(kIdcPurchaserNames), "John Smith");
        EXPECT_EQ(d.Text(kIdcPurchaserEmail), "john@smith.au");
        EXPECT_EQ(d.Text(kIdcPurchaserContact), "0412 345-678");
        EXPECT_EQ(d.Text(kIdcFirmName), "Demo Settlements");
        EXPECT_EQ(d.Text(kIdcFirmAddress), "1 Hay Street, Perth WA 6000");
        EXPECT_EQ(d.Text(kIdcRepresentativeEmail), "mary@test.example");
        EXPECT_EQ(d.Text(kIdcFirmPhone), "08 9000 1111");
        EXPECT_EQ(d.Text(kIdcPurchasePrice), "650000.00");
        EXPECT_EQ(d.Text(kIdcSettlementDate), "20/06/2025");
        EXPECT_EQ(d.Text(kIdcPropertyAddress), "12 Hill Road, Subiaco");
        EXPECT_EQ(d.Text(kIdcLegalDescription), "LOT 12 ON Strata Plan 3456\r\nVolume/Folio Number: 1234/567");
        // Yes is checked from the start, so submitting straight away asks for the risk and does
        // not pass as "no known risks".
        EXPECT_TRUE(d.Checked(kIdcKnownRisksYes));
        EXPECT_FALSE(d.Checked(kIdcKnownRisksNo));
        EXPECT_FALSE(d.Visible(kIdcSave));
        EXPECT_TRUE(d.Enabled(IDOK));
        d.Type(kIdcKnownRiskText, "Shed built without approval");
        EXPECT_EQ(d.Text(kIdcKnownRiskText), "Shed built without approval");
        d.Check(kIdcKnownRisksNo);
        EXPECT_FALSE(d.Checked(kIdcKnownRisksYes));
        // Choosing No empties the risk text, so a risk typed earlier does not remain beside a No.
        EXPECT_EQ(d.Text(kIdcKnownRiskText), "");
        d.Click(kIdcKnownRisksYes);
        EXPECT_TRUE(d.Checked(kIdcKnownRisksYes));
        EXPECT_FALSE(d.Checked(kIdcKnownRisksNo));
        d.Cancel();
    });
    // Cancelling the form leaves the insurer's library uncalled.
    EXPECT_EQ(standIn.Calls(), 0);
}

TEST_F(OrderForm, AnIncompleteAddressSaysSoAndDisablesSubmit) {
    ASSERT_TRUE(o.Write(kPropsTable, 1, "SUBURB", ""));
    // Queued before Run because the form shows this message by itself; no step of the script
    // brings it up.
    ui.ExpectMessageBox(kAddressIncompleteMessage, IDOK);
    Run([&](Dialog& d) {
        EXPECT_FALSE(d.Enabled(IDOK));
        d.Cancel();
    });
}

TEST_F(OrderForm, TheRiskDateAndCommercialRefusalsKeepTheFormOpen) {
    OneBuyer();
    // One form goes through four refusals in turn, and each step builds on the state the last one
    // left. The typed risk is still there when its confirmation is answered No, and only then does
    // the script switch to "no known risks".
    Run([&](Dialog& d) {
        ui.ExpectMessageBox(kRiskNotEnteredMessage, IDOK);
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        d.Type(kIdcKnownRiskText, "Boundary encroachment   ");
        ui.ExpectMessageBox(kRiskConfirmMessage, IDNO);
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        d.Check(kIdcKnownRisksNo);
        ui.ExpectMessageBox(kNoRiskConfirmMessage, IDNO);
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        d.SetText(kIdcSettlementDate, "");
        // The date is checked after the risk question, so the confirmation has to be answered Yes
        // before the invalid date is reported.
        ui.ExpectMessageBox(kNoRiskConfirmMessage, IDYES);
        ui.ExpectMessageBox(kInvalidDateMessage, IDOK);
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        d.Cancel();
    });
    EXPECT_EQ(standIn.Calls(), 0);
    // Looks through the boxes of the whole run and checks the two risk questions only: they offer
    // Yes and No with the information icon, unlike the plain refusals answered with OK.
    for (const auto& box : ui.MessageBoxes()) {
        if (box.text == kRiskConfirmMessage || box.text == kNoRiskConfirmMessage) {
            EXPECT_EQ(box.buttonSet(), UINT(MB_YESNO));
            EXPECT_EQ(box.icon(), UINT(MB_ICONINFORMATION));
        }
    }
}

TEST_F(OrderForm, ACommercialPropertyWithKnownRiskIsRefused) {
    // Usage B is none of S, V and C, so ChooseProduct treats the property as commercial and
    // refuses it once a risk is entered. The user still confirms the risk first.
    ASSERT_TRUE(o.Write(kCondsTable, 1, "PROPUSAGE", "B"));
    OneBuyer();
    Run([&](Dialog& d) {
        d.Type(kIdcKnownRiskText, "Contaminated soil");
        ui.ExpectMessageBox(kRiskConfirmMessage, IDYES);
        ui.ExpectMessageBox(kCommercialRiskMessage, IDOK);
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        d.Cancel();
    });
    EXPECT_EQ(standIn.Calls(), 0);
}

TEST_F(OrderForm, TheOrderCarriesTheFormAndRecordsThePolicy) {
    // The title is in capitals to show that it reaches the insurer as number 1, the place of
    // "Mrs".
    OneBuyer("MRS");
    const int result = Run([&](Dialog& d) {
        // The file holds 650000.00. The changed amount proves that the order takes the price from
        // the form and not from the record.
        d.Type(kIdcPurchasePrice, "655000.00");
        SubmitWithoutRisk(d, "Vellamy Insurance Policy AB123456789012 created");
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(standIn.Calls(), 1);
    const servicestest::RecordedOrder& r = standIn.Last();
    EXPECT_EQ(r.endpoint, servicestest::kEndpoint);
    EXPECT_EQ(r.userId, "clerk");
    EXPECT_EQ(r.password, "s3cret");
    EXPECT_EQ(r.proxyHost, "");
    EXPECT_EQ(r.proxyPort, 0);
    // Mode S of the property selects the Strata product, and its usage V gives the property type
    // 22 checked further down.
    EXPECT_EQ(r.productName, "Strata Keystone");
    EXPECT_FALSE(r.policyDocRequired);
    EXPECT_EQ(r.propertyState, "WA");
    EXPECT_EQ(r.documentFolder, "c:\\temp\\");
    EXPECT_EQ(r.streetNo, "12");
    EXPECT_EQ(r.streetName, "Hill");
    EXPECT_EQ(r.streetType, "Road");
    EXPECT_EQ(r.suburb, "Subiaco");
    EXPECT_EQ(r.postcode, "6008");
    // The form shows 20/06/2025, while the order carries the date with the year first.
    EXPECT_EQ(r.settlementDate, "2025-06-20");
    // With No checked the risk goes out as the word "none" and not as an empty text.
    EXPECT_EQ(r.knownRisk, "none");
    EXPECT_EQ(r.titleVolume, "1234");
    EXPECT_EQ(r.titleFolio, "567");
    EXPECT_EQ(r.titleLot, "12");
    // This is the text of the plan type; the plan number 3456 travels only inside the legal
    // description.
    EXPECT_EQ(r.titlePlan, "Strata Plan");
    EXPECT_EQ(r.insuredAmount, "655000.00");
    // The key keeps its padding, so the order's reference ends in two spaces, and the slash has
    // become an underscore.
    EXPECT_EQ(r.orderId, "DEMO_2025_01  ");
    EXPECT_EQ(r.returnEmail, "mary@test.example");
    EXPECT_EQ(r.propertyType, 22);
    ASSERT_EQ(r.partyCount, 1);
    // Ten slots go out whatever the number of borrowers, and partyCount tells how many count.
    // Unused title slots hold 0.
    EXPECT_EQ(r.titles, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // "Road" of the client is 63. The nine unused slots hold 76, the number of "Street", which is
    // the fallback type.
    EXPECT_EQ(r.streetTypes, (std::vector<int>{63, 76, 76, 76, 76, 76, 76, 76, 76, 76}));
    EXPECT_EQ(r.firstNames[0], "John");
    EXPECT_EQ(r.surnames[0], "SMITH");
    EXPECT_EQ(r.mobiles[0], "0412345678");
    EXPECT_EQ(r.emails[0], "john@smith.au");
    EXPECT_EQ(r.suburbs[0], "Perth");
    EXPECT_EQ(Rates("TITLEFLAG"), "1");
    EXPECT_EQ(Rates("POLICY"), kPolicy);
    EXPECT_EQ(Rates("PREMIUM"), "1250.00");
    EXPECT_EQ(Rates("PRICETYPE"), "0");
}

TEST_F(OrderForm, FailureTextsAreShownAndWriteNothing) {
    OneBuyer();
    struct Case {
        const char* text;
        int type;
    };
    // Each case breaks one rule of a policy number: a price type above 3, 13 characters, and 15
    // characters. The insurer's text is then shown as it came. The form still closes with IDOK,
    // since the call itself was made, so every case needs a new run.
    for (const Case& c : {Case{kPolicy, 7}, Case{"AB12345678901", 0}, Case{"AB1234567890123", 0}}) {
        standIn.Answer(c.text, "1250.00", c.type);
        EXPECT_EQ(Run([&](Dialog& d) { SubmitWithoutRisk(d, c.text); }), IDOK) << c.text;
    }
    EXPECT_EQ(standIn.Calls(), 3);
    EXPECT_EQ(Rates("POLICY"), "");
    EXPECT_EQ(Rates("TITLEFLAG"), "");
}

TEST_F(OrderForm, AnEmptyAnswerStillSaysTheOrderFailed) {
    OneBuyer();
    // An empty answer would leave the message box blank, so a fixed text takes its place.
    standIn.Answer("", "", 7);
    Run([&](Dialog& d) { SubmitWithoutRisk(d, kNoAnswerMessage); });
    EXPECT_EQ(Rates("POLICY"), "");
}

TEST_F(OrderForm, ALockedRatesRecordSaysThePolicyWasNotRecorded) {
    OneBuyer();
    DATA4* other = d4open(o.Builder(), o.TablePath(kRatesTable));
    ASSERT_NE(other, nullptr);
    // The lock is held for the whole run, so the insurer creates the policy but RecordPolicy
    // cannot store it. The message has to carry the number, because the file will not.
    ASSERT_EQ(d4lock(other, o.rates), 0);
    Run([&](Dialog& d) {
        SubmitWithoutRisk(d, "Vellamy Insurance Policy AB123456789012 was created but could not be recorded on this "
                             "file. Please note the policy number.");
    });
    d4unlock(other);
    d4close(other);
    EXPECT_EQ(Rates("POLICY"), "");
}

TEST_F(OrderForm, TwoAddressesOpenTheChoiceAndCancelSendsTheWholeText) {
    // The space between the two addresses makes EmailNeedsChoice true, which opens the list during
    // submission.
    OneBuyer("Mr", "a@x.au b@y.au");
    ui.OnDialog<CVellamyEmail>([&](Dialog& e, CVellamyEmail&) {
        EXPECT_EQ(e.Caption(), "Email List");
        EXPECT_EQ(e.Text(kIdcEmailClient), "SMITH, John");
        EXPECT_EQ(e.ItemCount(kIdcEmailList), 2);
        // The first address is selected in advance, so Ok without a choice would take that one;
        // Cancel keeps the text whole, with both addresses.
        EXPECT_EQ(e.CurSel(kIdcEmailList), 0);
        e.Cancel();
    });
    Run([&](Dialog& d) { SubmitWithoutRisk(d, "created", true); });
    EXPECT_EQ(standIn.Last().emails[0], "a@x.au b@y.au");

    // This script replaces the first one, and the second run picks the other address, which then
    // goes out alone.
    ui.OnDialog<CVellamyEmail>([&](Dialog& e, CVellamyEmail&) {
        e.Select(kIdcEmailList, 1);
        e.Ok();
    });
    Run([&](Dialog& d) { SubmitWithoutRisk(d, "created", true); });
    EXPECT_EQ(standIn.Last().emails[0], "b@y.au");
}

TEST_F(OrderForm, OnlyTheUntitledBorrowerIsAskedAndGetsTheChosenSalutation) {
    o.Purchaser("A One", false, {{"CLIENTCODE", "ONE"}});
    o.Purchaser("B Two", false, {{"CLIENTCODE", "TWO"}});
    o.Purchaser("C Three", false, {{"CLIENTCODE", "THREE"}});
    o.Client("ONE", "Mr", "ONE", "Adam");
    // "Ms." counts as a known title because its full stop is dropped, so only the third client,
    // whose title is empty, is asked about.
    o.Client("TWO", "Ms.", "TWO", "Beth");
    o.Client("THREE", "", "THREE", "Cara");
    ui.OnDialog<CVellamyNames>([&](Dialog& n, CVellamyNames&) {
        EXPECT_EQ(n.Caption(), "Vellamy Insurance Salutations");
        EXPECT_TRUE(n.Visible(kIdcSalutation0));
        // Untitled borrowers fill the rows from the top, whatever their place in the order: the
        // third borrower appears in row 0.
        EXPECT_FALSE(n.Visible(kIdcSalutation0 + 1));
        EXPECT_EQ(n.Text(kIdcSurname0), "THREE");
        EXPECT_EQ(n.Text(kIdcFirstName0), "Cara");
        EXPECT_EQ(n.ItemCount(kIdcSalutation0), 7);
        // Nothing is selected in advance, so the user has to make a choice; Ok without one is
        // refused and the dialog stays open.
        EXPECT_EQ(n.CurSel(kIdcSalutation0), -1);
        ui.ExpectMessageBox("Please select a salutation for each client.", IDOK);
        n.Ok();
        EXPECT_TRUE(n.IsOpen());
        n.SelectString(kIdcSalutation0, "Prof");
        // Closing this dialog lets the submission run on to its outcome, so that message must be
        // queued here and not in SubmitWithoutRisk, which is called without one.
        ui.ExpectMessageBoxContaining("created", IDOK);
        n.Ok();
    });
    Run([&](Dialog& d) { SubmitWithoutRisk(d); });
    ASSERT_EQ(standIn.Last().partyCount, 3);
    // The chosen "Prof" is number 5 and lands in the third slot, where the untitled borrower
    // stands; the other two keep 0 and 3.
    EXPECT_EQ(standIn.Last().titles, (std::vector<int>{0, 3, 5, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(OrderForm, CancelledSalutationsEndTheSubmissionWithTheFormOpen) {
    // "Sir" is not among the insurer's titles, so this client counts as untitled although a title
    // is recorded.
    OneBuyer("Sir");
    ui.OnDialog<CVellamyNames>([&](Dialog& n, CVellamyNames&) {
        EXPECT_EQ(n.Text(kIdcSurname0), "SMITH");
        n.Cancel();
    });
    Run([&](Dialog& d) {
        SubmitWithoutRisk(d);
        EXPECT_TRUE(d.IsOpen());
        d.Cancel();
    });
    EXPECT_EQ(standIn.Calls(), 0);
}

TEST_F(OrderForm, MoreThanFiveUntitledBorrowersAreRefused) {
    // Six persons are one more than the salutations dialog takes, yet fewer than the ten borrowers
    // an order can hold, so it is the limit on titles that stops the order. The codes run from C0
    // to C5.
    for (int i = 0; i < 6; ++i) {
        const CString code = "C" + CString(char('0' + i));
        o.Purchaser("Person " + code, false, {{"CLIENTCODE", code}});
        o.Client(code, "", "PERSON", code);
    }
    Run([&](Dialog& d) {
        d.Check(kIdcKnownRisksNo);
        ui.ExpectMessageBox(kNoRiskConfirmMessage, IDYES);
        ui.ExpectMessageBox(kTooManyUntitledMessage, IDOK);
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        d.Cancel();
    });
    EXPECT_EQ(standIn.Calls(), 0);
}

// The missing address is found only after the risk question has been answered, and before the
// insurer's library is called.
TEST_F(OrderForm, WithoutAnEndpointNothingIsOrdered) {
    OneBuyer();
    servicestest::SetMachineSetting("InsurerEndpoint", "");
    Run([&](Dialog& d) {
        d.Check(kIdcKnownRisksNo);
        ui.ExpectMessageBox(kNoRiskConfirmMessage, IDYES);
        ui.ExpectMessageBox(kNoEndpointMessage, IDOK);
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        d.Cancel();
    });
    EXPECT_EQ(standIn.Calls(), 0);
}

TEST_F(OrderForm, APurchaserWithoutAClientRecordStopsTheOrder) {
    // The code is filled in but no client carries it, so here the seek itself fails, unlike a
    // purchaser whose code is empty.
    o.Purchaser("Carl Nobody", true, {{"CLIENTCODE", "NOBODY"}});
    Run([&](Dialog& d) {
        d.Check(kIdcKnownRisksNo);
        ui.ExpectMessageBox(kNoRiskConfirmMessage, IDYES);
        ui.ExpectMessageBoxContaining("Carl Nobody has no client record", IDOK);
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        d.Cancel();
    });
    EXPECT_EQ(standIn.Calls(), 0);
}

TEST_F(OrderForm, AMissingClientTableStopsTheOrder) {
    o.Purchaser("Dora Person", true, {{"CLIENTCODE", "DORAP"}});
    ASSERT_EQ(std::remove(o.office.Native(o.TablePath(servicestest::kClientsTable)).c_str()), 0);
    Run([&](Dialog& d) {
        d.Check(kIdcKnownRisksNo);
        ui.ExpectMessageBox(kNoRiskConfirmMessage, IDYES);
        // An empty part matches any text. This box must be queued ahead of the refusal because the
        // table is opened, and fails, before the refusal is put together.
        ui.ExpectMessageBoxContaining("", IDOK);  // the opener's own message
        ui.ExpectMessageBox(
            "Cannot create Vellamy Insurance request as the client details of Dora Person cannot be read.", IDOK);
        d.Ok();
        EXPECT_TRUE(d.IsOpen());
        d.Cancel();
    });
    EXPECT_EQ(standIn.Calls(), 0);
}

TEST_F(OrderForm, AMissingLibraryIsReportedWithAWarning) {
    OneBuyer();
    Run(
        [&](Dialog& d) {
            // The library is loaded after the confirmation, so the user answers the question
            // first. The form stays open afterwards and has to be cancelled.
            SubmitWithoutRisk(d, kUnableToLoadMessage);
            EXPECT_TRUE(d.IsOpen());
            d.Cancel();
        },
        servicestest::kMissingLibrary);
    ASSERT_FALSE(ui.MessageBoxes().empty());
    EXPECT_EQ(ui.MessageBoxes().back().text, "Unable To Load titlecover.dll");
    EXPECT_EQ(ui.MessageBoxes().back().icon(), UINT(MB_ICONWARNING));
    EXPECT_EQ(standIn.Calls(), 0);
}

TEST_F(OrderForm, KeysTypedIntoTheRiskBoxReachTheOrder) {
    OneBuyer();
    Run([&](Dialog& d) {
        // The text arrives as key presses and not through SetText, which shows that the box
        // accepts typing. Yes is still checked, so the risk confirmation follows.
        d.Focus(kIdcKnownRiskText).PressKeys("Old well");
        ui.ExpectMessageBox(kRiskConfirmMessage, IDYES);
        ui.ExpectMessageBoxContaining("created", IDOK);
        // Space on the focused submit button presses it, so the whole order is placed from the
        // keyboard.
        d.Focus(IDOK).PressKey(Qt::Key_Space);
    });
    EXPECT_EQ(standIn.Last().knownRisk, "Old well");
    EXPECT_EQ(standIn.Last().productName, "Strata Keystone (Known Risk)");
}

}  // namespace
