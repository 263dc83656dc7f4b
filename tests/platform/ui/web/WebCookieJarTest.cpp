// The web view's cookies: each goes back to the host that set it alone, on any port and path.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ui/web/WebCookieJar.h"

namespace qvs {
namespace {

TEST(WebCookieJarTest, CookiesGoBackOnlyToTheirHost) {
    WebCookieJar jar;
    jar.setCookie("http://127.0.0.1:8080/login", "JSESSIONID=abc; Path=/api; HttpOnly");
    jar.setCookie("http://www.a.cn/x", "seen=1; Domain=a.cn");
    jar.setCookie("http://www.a.cn/y", "theme=dark");
    // Only the name and value go back; the attributes after the first semicolon are left out, and
    // Path=/api does not keep the cookie from /m/agreement.
    EXPECT_EQ(jar.cookieHeader("http://127.0.0.1:9000/m/agreement"), "JSESSIONID=abc") << "ports and paths aside";
    EXPECT_EQ(jar.cookieHeader("http://localhost:8080/"), "");
    // Host names match whatever their case, and the cookies come in the order they were set.
    EXPECT_EQ(jar.cookieHeader("http://WWW.A.CN/z"), "seen=1; theme=dark");
    EXPECT_EQ(jar.cookieHeader("http://a.cn/"), "") << "a Domain attribute does not widen a cookie";
    EXPECT_EQ(jar.cookieHeader("http://evil.www.a.cn/"), "");

    jar.setCookie("http://www.a.cn/", "seen=2");
    // A Max-Age of 0 removes the stored cookie.
    jar.setCookie("http://www.a.cn/", "theme=; Max-Age=0");
    // Text without an equals sign is ignored and leaves the other cookies alone.
    jar.setCookie("http://www.a.cn/", "no pair");
    EXPECT_EQ(jar.cookieHeader("http://www.a.cn/"), "seen=2");
}

TEST(WebCookieJarTest, HoldsABoundedNumber) {
    WebCookieJar jar;
    for (std::size_t i = 0; i < WebCookieJar::kMaxCookiesPerHost + 10; ++i)
        jar.setCookie("http://a.cn/", "c" + std::to_string(i) + "=1");
    std::string header = jar.cookieHeader("http://a.cn/");
    // Each cookie here has exactly one equals sign, so counting them counts the cookies.
    EXPECT_EQ(std::count(header.begin(), header.end(), '='), long(WebCookieJar::kMaxCookiesPerHost));
    // The value alone is as long as the limit, so with its name the cookie goes over it and is not
    // kept.
    jar.setCookie("http://b.cn/", "big=" + std::string(WebCookieJar::kMaxCookieBytes, 'x'));
    EXPECT_EQ(jar.cookieHeader("http://b.cn/"), "");
}

}  // namespace
}  // namespace qvs
