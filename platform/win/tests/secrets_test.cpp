// Password hashes are salted and one-way; protected secrets come back only under the same
// user's key, and any change to them is detected.
#include "platform/win/secrets.h"
#include "platform/win/testing/cheap_hashes.h"
#include "platform/win/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(Secrets, PasswordHashesAreSaltedAndVerifyOnlyTheirPassword) {
    win::testing::TempHome home;
    auto a = win::hashPassword("SECRET1");
    auto b = win::hashPassword("SECRET1");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);  // salted
    EXPECT_EQ(a->rfind("$argon2id$", 0), 0u);
    EXPECT_LT(a->size(), 128u);
    EXPECT_EQ(a->find("SECRET1"), std::string::npos);
    EXPECT_FALSE(win::passwordHashNeedsUpdate(*a));
    struct Case { std::string hash; const char* password; bool ok; };
    const Case cases[] = {
        {*a, "SECRET1", true}, {*b, "SECRET1", true}, {*a, "secret1", false}, {*a, "", false},
        {"SECRET1", "SECRET1", false},  // clear text in the field never verifies
        {"", "", false}, {a->substr(0, a->size() - 2), "SECRET1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(win::verifyPassword(c.hash, c.password), c.ok) << c.hash;
    // The program's cost; tests' cheaper hashes verify as well and count as out of date
    // once the cheap setting ends.
    EXPECT_NE(a->find("$m=65536,t=2,p=1$"), std::string::npos) << *a;
    std::string cheap;
    {
        win::testing::CheapPasswordHashes least;
        cheap = win::hashPassword("SECRET1").value_or("");
        EXPECT_FALSE(win::passwordHashNeedsUpdate(cheap));
    }
    EXPECT_EQ(cheap.find("$m=65536,"), std::string::npos) << cheap;
    EXPECT_TRUE(win::verifyPassword(cheap, "SECRET1"));
    EXPECT_FALSE(win::verifyPassword(cheap, "SECRET2"));
    EXPECT_TRUE(win::passwordHashNeedsUpdate(cheap));
    EXPECT_NE(win::hashPassword("SECRET1").value_or("").find("$m=65536,t=2,p=1$"), std::string::npos);
}

TEST(Secrets, ProtectedTextComesBackOnlyUnderItsKeyAndUnchanged) {
    win::testing::TempHome home;
    const std::string plain = std::string("pdf p\xE4ss\0word", 13);
    auto stored = win::protectSecret(plain);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(win::isProtectedSecret(*stored));
    EXPECT_EQ(stored->find("word"), std::string::npos);
    EXPECT_NE(*stored, *win::protectSecret(plain));  // a fresh nonce each time
    EXPECT_EQ(win::unprotectSecret(*stored), plain);
    EXPECT_EQ(win::unprotectSecret(*win::protectSecret("")), "");

    struct stat st;
    ASSERT_EQ(stat(win::userKeyFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::string tampered = *stored;
    tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(win::unprotectSecret(tampered));
    EXPECT_FALSE(win::unprotectSecret("clear text"));
    EXPECT_FALSE(win::unprotectSecret("$nps1$not*base64"));
    // Another user's key (here another key file) cannot read it.
    EXPECT_FALSE(win::unprotectSecretWithKey(*stored, home.path("other.key")));

    // A key file left readable by others is tightened, and still works.
    chmod(win::userKeyFile().c_str(), 0644);
    EXPECT_EQ(win::unprotectSecret(*stored), plain);
    ASSERT_EQ(stat(win::userKeyFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A damaged key file is not replaced, so nothing protected under it is lost.
    std::ofstream(win::userKeyFile(), std::ios::trunc) << "short";
    EXPECT_FALSE(win::protectSecret("x"));
    EXPECT_EQ(std::filesystem::file_size(win::userKeyFile()), 5u);
}



// An office key beside the data folder serves every user of the office: it is made
// group-readable, and a key another user made still reveals what it protected.
TEST(Secrets, OfficeKeyIsSharedThroughTheGroup) {
    win::testing::TempHome home;
    std::string key = home.path("office/norva.key");
    auto stored = win::protectSecretWithKey("pdf-password", key);
    ASSERT_TRUE(stored);
    struct stat st {};
    ASSERT_EQ(::stat(key.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ::chmod(key.c_str(), 0644);  // world-readable: tightened by its owner on the next use
    EXPECT_EQ(win::unprotectSecretWithKey(*stored, key), std::optional<std::string>("pdf-password"));
    ASSERT_EQ(::stat(key.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0007, 0u);
    if (::geteuid() == 0) {
        // Made by another user of the office: still usable as the office key, never as a
        // user's own key.
        ASSERT_EQ(::chown(key.c_str(), 4242, st.st_gid), 0);
        EXPECT_EQ(win::unprotectSecretWithKey(*stored, key), std::optional<std::string>("pdf-password"));
        win::testing::ScopedEnv env;
        env.Set("NORVA_SECRET_KEY", key);
        EXPECT_FALSE(win::unprotectSecret(*stored));
    }
}

}  // namespace
