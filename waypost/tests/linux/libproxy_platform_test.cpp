// The libproxy adapter in this process: how libproxy's lists become answers, and what it does
// when memory runs out.

#include <gtest/gtest.h>
#include <testkit/case_name.h>
#include <testkit/failing_allocations.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <proxy.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../linux/libproxy_platform.h"
#include "detect_proxy.h"

namespace {
std::atomic<bool> refuseFactories{false};
}  // namespace

// libproxy's factory as this program sees it: libproxy's own, or none while a test refuses it
// (the way libproxy fails when memory runs out).
extern "C" pxProxyFactory* px_proxy_factory_new() {
    using Make = pxProxyFactory* (*)();
    static const auto real = reinterpret_cast<Make>(::dlsym(RTLD_NEXT, "px_proxy_factory_new"));
    return refuseFactories ? nullptr : real();
}

namespace waypost {
namespace {

struct ListCase {
    const char* name;
    std::vector<const char*> proxies;  // without the terminating null
    const char* answer;                // "DIRECT" or "host:port"
};

class LibproxyList : public ::testing::TestWithParam<ListCase> {};

TEST_P(LibproxyList, FirstEntryWithASchemeDecides) {
    std::vector<const char*> list = GetParam().proxies;
    list.push_back(nullptr);
    ProxyResult result;
    readLibproxyAnswer(list.data(), result);
    const std::string answer =
        result.direct ? "DIRECT" : result.host + ":" + std::to_string(result.port);
    EXPECT_EQ(answer, GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, LibproxyList,
    ::testing::Values(
        ListCase{"DirectFirst", {"direct://", "http://gate:3128"}, "DIRECT"},
        ListCase{"NoSchemeSkipped", {"gate:1", "http://gate:3128/x"}, "gate:3128"},
        ListCase{"Socks", {"socks5://s:1080", "direct://"}, "socks=s:1080"},
        ListCase{"IPv6AndUser", {"http://u:p@[::1]:8000"}, "[::1]:8000"},
        ListCase{"NoPort", {"http://gate"}, "gate:8080"},
        ListCase{"HugePort", {"http://gate:99999999999"}, "gate:2147483647"},
        ListCase{"PasswordWithSlash", {"http://user:12/34@gate:3128"}, "gate:3128"},
        ListCase{"UserWithSlash", {"http://us/er:pw@gate:3128"}, "gate:3128"},
        ListCase{"PasswordWithQueryAndFragmentMarks", {"http://u:p?w#x@gate:3128/"}, "gate:3128"},
        ListCase{"NothingAfterTheUser", {"http://user:pw@", "http://b:1"}, "DIRECT"},
        ListCase{"IPv6WithoutPort", {"http://[::1]/"}, "[::1]:8080"},
        ListCase{"IllFormedHostReplaced", {"http://ga\xffte:3128"}, "ga\xef\xbf\xbdte:3128"},
        ListCase{"Empty", {}, "DIRECT"}),
    testkit::CaseName{});

// libproxy's answer arrives, but there is no memory to hand it on: that is a failure, not the
// absence of a proxy.
TEST(LibproxySource, NoMemoryForTheAnswerFailsInsteadOfGoingDirect) {
    ::setenv("http_proxy", "http://gate:3128", 1);
    LibproxySource source;
    ProxyTextBuffer buffer;
    ASSERT_STREQ(detectProxyWith(source, buffer, "http://example.org/"), "gate:3128");
    const char* answer = nullptr;
    {
        const testkit::FailingAllocations failing(testkit::FailingAllocations::Forms::all);
        answer = detectProxyWith(source, buffer, "http://example.org/");
    }
    EXPECT_STREQ(answer, "");
    ::unsetenv("http_proxy");
}

// A PAC server that takes the connection and never answers: the query is given up after its
// limit with the answer of a failing script, and the next query is answered as usual.
TEST(LibproxySource, StalledPacServerGoesDirectAndTheNextQueryWorks) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const std::string pac =
        "pac+http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/never.pac";

    LibproxySource source;
    ProxyTextBuffer buffer;
    ::setenv("http_proxy", pac.c_str(), 1);
    EXPECT_STREQ(detectProxyWith(source, buffer, "http://example.org/"), "DIRECT");
    EXPECT_EQ(lateQueries(), 1);
    ::setenv("http_proxy", "http://gate:3128", 1);
    EXPECT_STREQ(detectProxyWith(source, buffer, "http://example.org/"), "gate:3128");
    ::unsetenv("http_proxy");
    ::close(listener);  // the waiting query's connection is reset; it ends by itself
}

// libproxy that cannot start says so in its own words, not in WinHTTP's. In a process of its
// own: a factory an earlier test's query made would be kept and used instead.
TEST(LibproxySource, ThatCannotStartFailsWithItsOwnMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            refuseFactories = true;
            LibproxySource source;
            ProxyResult result;
            std::exit(source.proxyFor("http://example.org/", result, stderr) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "^libproxy could not start: out of memory\n$");
}

}  // namespace
}  // namespace waypost
