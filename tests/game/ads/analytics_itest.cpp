// Analytics reports: one Java call each, the texts passed as they are.
#include <gtest/gtest.h>

#include "ads/KovraAnalytics.h"
#include "ads_fixture.h"

namespace {

using kvtest::JavaCall;

using Analytics = kvtest::AdsJvmTest;

// The names shift on the way: logAction arrives as the Java logEvent, and logEvent as logCustom.
// Comparing the whole list also fixes the order and rules out extra calls.
TEST_F(Analytics, EachOperationReachesItsMethodAndSignature) {
    const std::string firebase = kvtest::kLib + "FirebaseWrapper";
    const std::string str = "Ljava/lang/String;";
    KovraAnalytics::logScreen("SceneGameTepatCepat");
    KovraAnalytics::logAction("Button", "Web:https://www.example.invalid/");
    KovraAnalytics::logEvent("quiz_done");
    KovraAnalytics::addEvent("stars", "3");
    KovraAnalytics::addEvent("stars", 3);
    EXPECT_EQ(kvtest::javaCalls(),
              (std::vector<JavaCall>{{firebase, "logScreen", "(" + str + ")V", {"SceneGameTepatCepat"}},
                                     {firebase, "logEvent", "(" + str + str + ")V",
                                      {"Button", "Web:https://www.example.invalid/"}},
                                     {firebase, "logCustom", "(" + str + ")V", {"quiz_done"}},
                                     {firebase, "addToBundle", "(" + str + str + ")V", {"stars", "3"}},
                                     {firebase, "addToBundle", "(" + str + "I)V", {"stars", "3"}}}));
    EXPECT_TRUE(logLines().empty());
}

} // namespace
