/*
 * Checks the progress values that KovraDB keeps, mostly by writing through its setters and reading
 * back through its getters. Some tests go to KovraUserData directly, to seed a value or to confirm
 * the key it is stored under. The fixture initialises KovraUserData once the core fixture is up,
 * and expectations such as 0 or "-" need a store without earlier values.
 */
#include <ctime>

#include <gtest/gtest.h>

#include "core/KovraDB.h"
#include "core/KovraUserData.h"
#include "eng/settings.h"
#include "game/core_fixture.h"

namespace {

class Progress : public kvtest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        KovraUserData::init();
    }
};

TEST_F(Progress, ExperiencePointsAddUpInTheEncryptedStore) {
    EXPECT_EQ(KovraDB::getUserXP(), 0);
    KovraDB::incrementUserXP(3);
    EXPECT_EQ(KovraDB::getUserXP(), 3);
    KovraDB::incrementUserXP(-1);
    EXPECT_EQ(KovraDB::getUserXP(), 2);
    EXPECT_EQ(KovraUserData::LoadIntData("UserXP", 0), 2);
    EXPECT_FALSE(eng::Settings::has("UserXP"));   // never in plain form
}

TEST_F(Progress, CountersStopAtTheirCaps) {
    // Twelve calls against a cap of 10: the last two must leave the count alone.
    for (int expected : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10}) {
        KovraDB::setTrophyTagModule(4);
        EXPECT_EQ(KovraDB::getTrophyTagModule(4), expected);
    }
    EXPECT_EQ(KovraDB::getTrophyTagModule(5), 0);

    // Seeding 998 puts the cap one step away: the first increment gives 999 and the second changes
    // nothing.
    KovraUserData::SaveIntData("clicks", 998);
    KovraDB::incrementUsing("clicks");
    KovraDB::incrementUsing("clicks");
    EXPECT_EQ(KovraDB::getUsing("clicks"), 999);

    KovraDB::setUsedModule(2);
    KovraDB::setUsedModule(2);
    EXPECT_EQ(KovraDB::getUsedModule(2), "2 X");
}

TEST_F(Progress, StartDateIsSetOnceAndShownPadded) {
    EXPECT_EQ(KovraDB::getStartModule(1), "-");
    KovraDB::setStartModule(1);
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    EXPECT_EQ(KovraUserData::LoadIntData("start_d1", 0), local.tm_mday);
    // tm_mon counts from 0 and tm_year from 1900, while the store holds calendar values.
    EXPECT_EQ(KovraUserData::LoadIntData("start_m1", 0), local.tm_mon + 1);
    EXPECT_EQ(KovraUserData::LoadIntData("start_y1", 0), local.tm_year + 1900);

    // An earlier start stays.
    KovraUserData::SaveIntData("start_d2", 5);
    KovraUserData::SaveIntData("start_m2", 3);
    KovraUserData::SaveIntData("start_y2", 2020);
    KovraDB::setStartModule(2);
    EXPECT_EQ(KovraDB::getStartModule(2), "05-03-2020");

    KovraUserData::SaveIntData("start_d3", 12);
    KovraUserData::SaveIntData("start_m3", 11);
    KovraUserData::SaveIntData("start_y3", 2021);
    EXPECT_EQ(KovraDB::getStartModule(3), "12-11-2021");
}

TEST_F(Progress, PlayTimeAddsPartsWithoutCarry) {
    struct Case {
        int secs;
        const char* total;
    };
    const Case cases[] = {
        {3600, "00:60:00"},   // exactly 60 minutes stay minutes
        {3660, "01:01:00"},
        {59, "00:00:59"},
        {7384, "02:03:04"},
    };
    for (int m = 0; m < 4; ++m) {
        // Lengths accumulate per module, so each case gets its own. 7384 is 2 * 3600 + 3 * 60 + 4.
        KovraDB::setLengthModule(m, cases[m].secs);
        EXPECT_EQ(KovraDB::getLengthModule(m), cases[m].total) << cases[m].secs;
    }
    // The seconds parts add up to 120 and are not carried into minutes.
    KovraDB::setLengthModule(9, 40);
    KovraDB::setLengthModule(9, 40);
    KovraDB::setLengthModule(9, 40);
    EXPECT_EQ(KovraDB::getLengthModule(9), "00:00:120");
}

TEST_F(Progress, HighScoreOnlyRises) {
    EXPECT_TRUE(KovraDB::setHighScoresModule(1, 5));
    EXPECT_FALSE(KovraDB::setHighScoresModule(1, 3));
    // Equalling the record does not count as a new one.
    EXPECT_FALSE(KovraDB::setHighScoresModule(1, 5));
    EXPECT_TRUE(KovraDB::setHighScoresModule(1, 7));
    EXPECT_EQ(KovraDB::getHighScores(1), 7);
    EXPECT_EQ(KovraDB::getHighScoresModule(1), "7");
}

TEST_F(Progress, DressUpStateUsesItsEntryKey) {
    KovraDB::setDressUpItemState(1, 2, 3, 4);
    EXPECT_EQ(KovraDB::getDressUpItemState(1, 2, 3), 4);
    EXPECT_EQ(KovraUserData::LoadIntData("1DRESSUP_ITEM_2_3_", 0), 4);
    // The same indices in reverse order must name a different entry.
    EXPECT_EQ(KovraDB::getDressUpItemState(3, 2, 1), 0);
}

} // namespace
