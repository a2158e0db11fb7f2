/*
 * Checks maskSecrets on plain strings, without a server: values of secret parameters and the
 * configured key become "***" and the rest of the address stays as it was.
 */
#include <gtest/gtest.h>

#include "eng/config.h"
#include "eng/net/http_client.h"

using eng::Config;
using eng::net::maskSecrets;

TEST(MaskSecrets, HidesSecretParametersAndTheConfiguredKeyAnywhere) {
    Config::reset();
    Config::set("content.key", "5e0b9a2d7f4c8e61b3d05a9f2c7e4b18");
    // Parameter names match whole and in either case: API_KEY is masked, monkey is not. An empty
    // value is masked too, but a fragment and a bare "key" stay.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://h/api/app_open?key=abc&platform=android&package=p",
         "https://h/api/app_open?key=***&platform=android&package=p"},
        {"https://h/x?a=1&API_KEY=z&apikey=y&token=t&secret=s&monkey=m",
         "https://h/x?a=1&API_KEY=***&apikey=***&token=***&secret=***&monkey=m"},
        {"https://h/x?key=#key=frag", "https://h/x?key=***#key=frag"},
        {"https://h/5e0b9a2d7f4c8e61b3d05a9f2c7e4b18/a?q=5e0b9a2d7f4c8e61b3d05a9f2c7e4b18",
         "https://h/***/a?q=***"},
        {"https://h/plain?key", "https://h/plain?key"},
        {"https://h/nothing", "https://h/nothing"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(maskSecrets(c.in), c.out) << c.in;
}

TEST(MaskSecrets, EmptyConfiguredKeyMasksOnlyParameters) {
    Config::reset();
    // No content.key is set after the reset, so the value is hidden on account of its parameter
    // name.
    EXPECT_EQ(maskSecrets("https://h/p?x=1&key=2"), "https://h/p?x=1&key=***");
}
