// Loading properties files into the application: optional and required files, the signature check that stores
// nothing on a mismatch, parse errors shown with their line and file, and the typed getters and setters.
#include "TestPlatform.h"
#include "TestUtil.h"
#include "app/LumoAppBase.h"
#include "base/Buffer.h"
#include <gtest/gtest.h>

using namespace Lumo;
using namespace TestSupport;

namespace {

// Two properties, an integer and a boolean written as "on", which the tests read back as 3 and
// true.
const char kParams[] = "<Properties>\n"
                       "  <Integer id=\"Lives\">3</Integer>\n"
                       "  <Boolean id=\"Cheat\">on</Boolean>\n"
                       "</Properties>\n";

// Gives the signature Buffer computes for the text as plain bytes, so a test can cut, lengthen or
// change it; the tests expect 16 bytes.
std::vector<unsigned char> SignatureOf(const std::string& text) {
    Buffer data;
    data.Assign(text.data(), int32_t(text.size()));
    const Buffer signature = data.ComputeSignature();
    return std::vector<unsigned char>(signature.Data(), signature.Data() + signature.ByteLength());
}

class LoadPropertiesTest : public ::testing::Test {
protected:
    // Only the platform is initialised, not the whole app; path lies in a fresh temporary folder
    // and nothing is written there until a test does so.
    LoadPropertiesTest() {
        app.mPlatform->Init();
        path = dir / "params.xml";
    }
    // The texts of every message box shown so far, in the order shown.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const MessageBoxCall& box : TestEnvironment::PlatformOf(app)->mMessageBoxes)
            texts.push_back(box.text);
        return texts;
    }

    TestEnvironment env;
    LumoAppBase app;
    TestUtil::TempDir dir;
    std::string path;
};

TEST_F(LoadPropertiesTest, MissingFiles) {
    EXPECT_TRUE(app.LoadProperties(path, false, false, true));
    EXPECT_TRUE(Messages().empty());
    // The only change from the call above is the second argument, which turns the missing file
    // into a failure with a message.
    EXPECT_FALSE(app.LoadProperties(path, true, false, true));
    // This string property replaces the default start of the open-failure message, as the second
    // expected text shows.
    app.SetString("UNABLE_OPEN_PROPERTIES", UniString("Cannot read "));
    EXPECT_FALSE(app.LoadProperties(path, true, true, false));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Unable to open properties file " + path, "Cannot read " + path}));
    EXPECT_TRUE(app.mIntProperties.empty());
}

struct SignatureCase {
    const char* name;
    int signatureBytes; // -1: no signature file
    bool damaged;       // one byte of the right signature changed
    bool ok;
};

class SignatureTest : public LoadPropertiesTest, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(SignatureTest, OnlyTheExactSignatureLetsTheFileIn) {
    const SignatureCase& c = GetParam();
    TestUtil::WriteFileText(path, kParams);
    std::vector<unsigned char> signature = SignatureOf(kParams);
    ASSERT_EQ(signature.size(), 16u);
    // Flips one bit in byte 5, keeping the length at 16.
    if (c.damaged)
        signature[5] ^= 0x40;
    // Longer signatures start with the right 16 bytes, shorter ones are their start.
    signature.resize(size_t(c.signatureBytes < 0 ? 0 : c.signatureBytes), 0);
    if (c.signatureBytes >= 0)
        TestUtil::WriteFileBytes(path + ".sig", signature);

    EXPECT_EQ(app.LoadProperties(path, true, true, false), c.ok);
    // A rejected file stores nothing at all: both getters fall back to 0 and false.
    EXPECT_EQ(app.GetInteger("Lives"), c.ok ? 3 : 0);
    EXPECT_EQ(app.GetBoolean("Cheat"), c.ok);
    if (!c.ok) {
        // Each failing row, the missing signature file included, gives this one message.
        EXPECT_EQ(Messages(), std::vector<std::string>{"Signature check failed on " + path + "'"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Properties, SignatureTest,
    ::testing::Values(SignatureCase{"Exact", 16, false, true}, SignatureCase{"Missing", -1, false, false},
                      SignatureCase{"Empty", 0, false, false}, SignatureCase{"FifteenBytes", 15, false, false},
                      SignatureCase{"SeventeenBytes", 17, false, false}, SignatureCase{"WrongBytes", 16, true, false}),
    [](const ::testing::TestParamInfo<SignatureCase>& test) { return std::string(test.param.name); });

TEST_F(LoadPropertiesTest, UncheckedFileIgnoresItsSignature) {
    TestUtil::WriteFileText(path, kParams);
    TestUtil::WriteFileText(path + ".sig", "not a signature");
    // With the third argument false the file loads although its signature file holds plain text.
    EXPECT_TRUE(app.LoadProperties(path, true, false, false));
    EXPECT_EQ(app.GetInteger("Lives"), 3);
}

TEST_F(LoadPropertiesTest, ParseErrorIsShownAndEarlierValuesStay) {
    TestUtil::WriteFileText(path, "<Properties>\n<Integer id=\"Lives\">3</Integer>\n"
                                  "<Integer id=\"Coins\">many</Integer>\n</Properties>\n");
    EXPECT_FALSE(app.LoadProperties(path, true, false, true));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid Integer Value: 'many' on Line 3 in File '" + path + "'"});
    EXPECT_EQ(app.GetInteger("Lives"), 3);
}

TEST_F(LoadPropertiesTest, SecondFileAddsAndReplaces) {
    TestUtil::WriteFileText(path, kParams);
    TestUtil::WriteFileText(dir / "more.xml", "<Properties><Integer id=\"Lives\">5</Integer>"
                                              "<Double id=\"Speed\">1.5</Double></Properties>");
    EXPECT_TRUE(app.LoadProperties(path, true, false, true));
    // The second file replaces Lives (3 becomes 5), adds Speed and leaves Cheat as the first file
    // set it.
    EXPECT_TRUE(app.LoadProperties(dir / "more.xml", true, false, true));
    EXPECT_EQ(app.GetInteger("Lives"), 5);
    EXPECT_TRUE(app.GetBoolean("Cheat"));
    EXPECT_DOUBLE_EQ(app.GetDouble("Speed"), 1.5);
}

// Each id is read through getters of other kinds, which give their defaults, while the second
// SetInteger replaces the first.
TEST_F(LoadPropertiesTest, GettersGiveDefaultsForIdsOfOtherKinds) {
    app.SetBoolean("Flag", true);
    app.SetInteger("Count", 1);
    app.SetInteger("Count", 2);
    app.SetDouble("Ratio", 0.5);
    app.SetString("Name", UniString("Ann"));
    EXPECT_EQ(app.GetInteger("Flag", 9), 9);
    EXPECT_EQ(app.GetInteger("Count"), 2);
    EXPECT_DOUBLE_EQ(app.GetDouble("Count", 4.0), 4.0);
    EXPECT_FALSE(app.GetBoolean("Ratio"));
    EXPECT_EQ(app.GetNarrowString("Name"), "Ann");
    EXPECT_EQ(app.GetNarrowString("Count", "none"), "none");
    EXPECT_EQ(app.GetString("Flag", UniString("dflt")), "dflt");
}

} // namespace
