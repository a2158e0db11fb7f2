#include <gtest/gtest.h>

#include "core/CustomVar.h"

TEST(CustomVar, ProcessStartsOnTheFirstCategoryAndProvince) {
    EXPECT_EQ(CustomVar::ID_LEARN, 0);
    EXPECT_EQ(CustomVar::ID_VIEW, 0);
    EXPECT_TRUE(CustomVar::txtRegion.empty());
}

TEST(CustomVar, InitDataFillsTheProvinceOrderOnce) {
    CustomVar::initData();
    CustomVar::initData();
    ASSERT_EQ(CustomVar::txtRegion.size(), 33u);
    const std::pair<int, const char*> samples[] = {
        {0, "NANGROE ACEH DARUSSALAM"}, {11, "D.K.I JAKARTA"}, {14, "D.I. YOGYAKARTA"},
        {20, "SELAWESI UTARA"},         {21, "GORONTALO"},     {32, "PAPUA"},
    };
    for (auto [index, name] : samples) EXPECT_EQ(CustomVar::txtRegion[index], name) << index;
}
