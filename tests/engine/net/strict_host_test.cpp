// The host that host checks see is the one the HTTP client connects to:
// libcurl's reading, and nothing for an address that reads two ways.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "eng/net/http_client.h"

TEST(StrictHost, IsCurlsHostAndNothingForAnAddressThatReadsTwoWays) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://store.example/app/android", "store.example"},
        {"HTTP://STORE.Example:8443/x?y=1#z", "store.example"},
        {"https://store.example", "store.example"},
        {"http://127.0.0.1:9/p", "127.0.0.1"},
        {"http://[::1]:8080/p", "[::1]"},
        // Fetched from other-host by the client; browsers read store.example.
        {"http://store.example\\@other-host/page", ""},
        {"http://store.example\\other-host/page", ""},
        {"http://other-host\\.store.example/", ""},
        // User information: which host is meant is a matter of reading.
        {"https://buyer@store.example/", ""},
        {"https://store.example@other-host/", ""},
        {"https://store.example:pw@other-host/", ""},
        {"https://@store.example/", ""},
        // Not http or https, or not an address the client takes.
        {"ftp://store.example/", ""},
        {"javascript://store.example/%0Aalert(1)", ""},
        {"store.example/app", ""},
        {"http:/store.example/", ""},
        {"http://store example/", ""},
        {"http://store.example\n.evil/", ""},
        {"", ""},
    };
    for (const auto& [url, host] : cases) EXPECT_EQ(eng::net::strictHost(url), host) << url;
}
