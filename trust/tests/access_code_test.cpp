// The access code: a fixed number per key under one office key, another under another
// office's key, and NorvaSetup's answer is the program's.
#include "core/stored_secrets.h"
#include "trust/tests/support/trust_office.h"
#include "platform/win/testing/build_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

namespace {

// Derives codes from five keys, both ends of the range included, then deletes the office's key
// file and asks the same session again. It also samples the drawn keys and, where
// NORVA_SETUP_PROGRAM is defined, compares that program's printed answer with TrustAccessCode. The
// program runs after the deletion, so both sides have to work from the key that replaced the first
// one.
TEST(AccessCode, OneCodePerKeyUnderTheOfficeKeyAndNoneWithout) {
    trusttest::TrustOffice first;
    std::unique_ptr<CSettlementDoc> doc = first.NewSession();
    std::set<unsigned> codes;
    for (unsigned key : {0u, 1u, 2u, 12345u, 32767u}) {
        std::optional<unsigned> code = TrustAccessCode(*doc, key);
        ASSERT_TRUE(code.has_value()) << key;
        EXPECT_LT(*code, 100000u);
        EXPECT_EQ(TrustAccessCode(*doc, key), code) << "the same key always has the same code";
        codes.insert(*code);
    }
    // The set drops duplicates, so a size of five means no two keys shared a code.
    EXPECT_EQ(codes.size(), 5u);
    const unsigned code12345 = *TrustAccessCode(*doc, 12345);
    // Another office's key answers differently.
    std::filesystem::remove(first.Native(OfficeSecretKeyFile(*doc)));
    EXPECT_NE(TrustAccessCode(*doc, 12345), code12345);

    std::set<unsigned> keys;
    for (int i = 0; i < 200; ++i) {
        unsigned key = DrawTrustAccessKey();
        EXPECT_LE(key, 32767u);
        keys.insert(key);
    }
    // Among 200 draws from 32768 values fewer than one repeat is expected, so 150 leaves a wide
    // margin.
    EXPECT_GT(keys.size(), 150u) << "keys are drawn afresh, not from the time";

#ifdef NORVA_SETUP_PROGRAM
    const std::string office = first.Native("T:\\");
    auto answer = [&](const std::string& args) {
        const std::string cmd = win::testing::BuildPath(NORVA_SETUP_PROGRAM) + " " + args + " 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        char line[64] = {};
        // Without output the buffer becomes an empty string, so a refusal still yields a usable
        // pair.
        if (!fgets(line, sizeof line, p)) line[0] = 0;
        const int status = pclose(p);
        return std::make_pair(std::string(line), status);
    };
    auto [text, status] = answer("--access-code 12345 --office '" + office + "'");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text, std::to_string(*TrustAccessCode(*doc, 12345)) + "\n");
    // One past the largest key, 32767.
    EXPECT_NE(answer("--access-code 32768 --office '" + office + "'").second, 0);
    EXPECT_NE(answer("--access-code 1x --office '" + office + "'").second, 0);
#endif
}

}  // namespace
