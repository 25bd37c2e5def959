// Proxies: the HTTP client through tinyproxy (forwarding and tunnelling), the requests it sends to a
// proxy, the control's proxy records and the system proxy setting.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <string>

#include "SegmentFetch.h"
#include "downloadcontrol/net/HttpDownloader.h"
#include "downloadcontrol/net/ProxyTable.h"
#include "support/Peers.h"

using nettest::Fetched;
using nettest::fetchSegment;
using testsupport::peerPort;

namespace {

struct Route {
    bool secure;
    const char* server;
    int serverPort;
    const char* proxy;
    int method;
    const wchar_t* proxyUser;
    const wchar_t* proxyPassword;
};

Fetched fetchThrough(const Route& route, const std::wstring& path, LastErrorHolder& errors) {
    const std::wstring server(route.server, route.server + strlen(route.server));
    HttpDownloader http(route.secure, server, route.serverPort, path, L"", L"", L"", L"127.0.0.1",
                        peerPort(route.proxy), route.proxyUser, route.proxyPassword, route.method, 4000, 4096,
                        errors);
    return fetchSegment(http, errors, 0, -1, -1, -1);
}

TEST(Proxy, ForwardingAndTunnellingThroughTinyproxy) {
    LastErrorHolder errors;
    const std::string expected = testsupport::servedFile("files/medium.bin");
    const Route routes[] = {
        {false, "127.0.0.1", peerPort("nginx_http"), "proxy", HttpDownloader::ForwardingProxy, L"", L""},
        {false, "127.0.0.1", peerPort("nginx_http"), "auth_proxy", HttpDownloader::ForwardingProxy,
         L"proxyuser", L"proxysecret"},
        {true, "localhost", peerPort("nginx_https"), "proxy", HttpDownloader::TunnelProxy, L"", L""},
        {true, "localhost", peerPort("nginx_https"), "auth_proxy", HttpDownloader::TunnelProxy, L"proxyuser",
         L"proxysecret"},
    };
    for (const Route& route : routes) {
        const Fetched fetched = fetchThrough(route, L"/files/medium.bin", errors);
        ASSERT_TRUE(fetched.ok) << route.proxy << " method " << route.method << " error " << fetched.error;
        EXPECT_EQ(fetched.fileSize, static_cast<int64_t>(expected.size()));
        EXPECT_TRUE(fetched.body == expected);
    }
}

TEST(Proxy, RefusalsOfTheProxyMapToTheirErrors) {
    LastErrorHolder errors;
    // Without credentials the proxy answers 407: a failed request when forwarding, a failed connection
    // when tunnelling. Wrong credentials get 401 from this proxy: access denied.
    EXPECT_EQ(fetchThrough({false, "127.0.0.1", peerPort("nginx_http"), "auth_proxy", 0, L"", L""},
                           L"/files/one.bin", errors)
                  .error,
              ErrHttpStatus);
    EXPECT_EQ(
        fetchThrough({false, "127.0.0.1", peerPort("nginx_http"), "auth_proxy", 0, L"proxyuser", L"wrong"},
                     L"/files/one.bin", errors)
            .error,
        ErrAccessDenied);
    EXPECT_EQ(fetchThrough({true, "localhost", peerPort("nginx_https"), "auth_proxy", 1, L"", L""},
                           L"/files/one.bin", errors)
                  .error,
              ErrConnect);
    // A tunnel to a port the proxy does not allow: refused with 403.
    EXPECT_EQ(
        fetchThrough({true, "localhost", peerPort("fault_http"), "proxy", 1, L"", L""}, L"/echo", errors)
            .error,
        ErrAccessDenied);
    // A proxy that is not there.
    EXPECT_EQ(fetchThrough({false, "127.0.0.1", peerPort("nginx_http"), "closed", 0, L"", L""},
                           L"/files/one.bin", errors)
                  .error,
              ErrConnect);
}

TEST(Proxy, AForwardedRequestNamesTheAbsoluteUrlAndTheProxyCredentials) {
    LastErrorHolder errors;
    // The fault server plays the proxy and echoes what it was asked.
    HttpDownloader http(false, L"example.test", 80, L"/echo", L"", L"", L"", L"127.0.0.1",
                        peerPort("fault_http"), L"proxyuser", L"proxysecret", HttpDownloader::ForwardingProxy,
                        4000, 4096, errors);
    const Fetched fetched = fetchSegment(http, errors, 0, -1, -1, -1);
    ASSERT_TRUE(fetched.ok) << fetched.error;
    EXPECT_EQ(fetched.body.rfind("GET http://example.test/echo HTTP/1.1\r\nHost: example.test\r\n", 0), 0u)
        << fetched.body;
    EXPECT_NE(fetched.body.find("\r\nProxy-Authorization: Basic cHJveHl1c2VyOnByb3h5c2VjcmV0\r\n"),
              std::string::npos);
}

TEST(Proxy, ATunnelAlwaysNamesThePort) {
    LastErrorHolder errors;
    HttpDownloader http(false, L"example.test", 80, L"/inside", L"", L"", L"", L"127.0.0.1",
                        peerPort("fault_http"), L"", L"", HttpDownloader::TunnelProxy, 4000, 4096, errors);
    const Fetched fetched = fetchSegment(http, errors, 0, -1, -1, -1);
    ASSERT_TRUE(fetched.ok) << fetched.error;
    EXPECT_EQ(fetched.body.rfind("CONNECT example.test:80 HTTP/1.1\r\nHost: example.test:80\r\n\r\n", 0), 0u)
        << fetched.body;
    // Inside the tunnel the request names the path only, and the host without the default port.
    EXPECT_NE(fetched.body.find("GET /inside HTTP/1.1\r\nHost: example.test\r\n"), std::string::npos);
    EXPECT_EQ(fetched.body.find("Proxy-Authorization"), std::string::npos);
}

TEST(ProxyTable, SetAndGetRoundTrip) {
    LastErrorHolder errors;
    ProxyTable proxies;
    ASSERT_TRUE(proxies.set(0, L"  127.0.0.1:3128 ", L"user", L"secret", 1, errors));
    EXPECT_EQ(proxies.get(0, ProxyTable::ProxyServerField, errors), L"127.0.0.1:3128");
    EXPECT_EQ(proxies.get(0, ProxyTable::ProxyUserNameField, errors), L"user");
    EXPECT_EQ(proxies.get(0, ProxyTable::ProxyPasswordField, errors), L"secret");
    EXPECT_EQ(proxies.get(0, ProxyTable::ProxyMethodField, errors), L"1");
    const ProxySettings record = proxies.forProtocol(0);
    EXPECT_EQ(record.host, L"127.0.0.1");
    EXPECT_EQ(record.port, 3128);

    // A server without a port takes the HTTP port; other protocols keep their own records.
    ASSERT_TRUE(proxies.set(2, L"proxy.test", L"", L"", 7, errors));
    EXPECT_EQ(proxies.get(2, ProxyTable::ProxyServerField, errors), L"proxy.test:80");
    EXPECT_EQ(proxies.get(1, ProxyTable::ProxyServerField, errors), L"");

    // An empty server clears the proxy.
    ASSERT_TRUE(proxies.set(0, L"", L"", L"", 0, errors));
    EXPECT_EQ(proxies.get(0, ProxyTable::ProxyServerField, errors), L"");
    EXPECT_TRUE(proxies.forProtocol(0).host.empty());
    EXPECT_EQ(proxies.forProtocol(0).port, 0);
    EXPECT_EQ(errors.error(), 0);
}

TEST(ProxyTable, RefusesWhatItCannotStore) {
    LastErrorHolder errors;
    ProxyTable proxies;
    EXPECT_FALSE(proxies.set(1, L"127.0.0.1:3128", L"", L"", 2, errors));
    EXPECT_EQ(errors.error(), ErrProxyMethod);
    EXPECT_FALSE(proxies.set(0, L"127.0.0.1:3128", L"", L"", -1, errors));
    EXPECT_EQ(errors.error(), ErrProxyMethod);
    EXPECT_FALSE(proxies.set(0, L"127.0.0.1:99999", L"", L"", 0, errors));
    EXPECT_EQ(errors.error(), ErrProxyServer);
    EXPECT_FALSE(proxies.set(4, L"127.0.0.1:bad", L"", L"", 0, errors));
    EXPECT_EQ(errors.error(), ErrProxyServer) << "the server text is checked before the protocol id";
    EXPECT_FALSE(proxies.set(4, L"127.0.0.1:3128", L"", L"", 0, errors));
    EXPECT_EQ(errors.error(), ErrProtocolId);
    EXPECT_EQ(proxies.get(1, ProxyTable::ProxyServerField, errors), L"") << "nothing was stored";

    EXPECT_EQ(proxies.get(-1, 0, errors), L"");
    EXPECT_EQ(errors.error(), ErrProtocolId);
    EXPECT_EQ(proxies.get(0, 4, errors), L"");
    EXPECT_EQ(errors.error(), ErrProxyField);
}

TEST(ProxyTable, SystemListsGiveOneWebProxyOrOnePerProtocol) {
    ProxyTable all;
    all.presetFromList(L"http://127.0.0.1:3128/");
    LastErrorHolder errors;
    EXPECT_EQ(all.get(0, ProxyTable::ProxyServerField, errors), L"127.0.0.1:3128");
    EXPECT_EQ(all.get(1, ProxyTable::ProxyServerField, errors), L"127.0.0.1:3128");
    // A web proxy does not speak FTP.
    EXPECT_EQ(all.get(2, ProxyTable::ProxyServerField, errors), L"");
    EXPECT_EQ(all.get(3, ProxyTable::ProxyServerField, errors), L"");
    EXPECT_EQ(all.forProtocol(0).method, HttpDownloader::ForwardingProxy);
    EXPECT_EQ(all.forProtocol(1).method, HttpDownloader::TunnelProxy);

    ProxyTable each;
    each.presetFromList(L"http=10.0.0.1:8080;https=10.0.0.2:8443 ftp=10.0.0.3:2121 socks=10.0.0.4:1080");
    EXPECT_EQ(each.get(0, ProxyTable::ProxyServerField, errors), L"10.0.0.1:8080");
    EXPECT_EQ(each.get(1, ProxyTable::ProxyServerField, errors), L"10.0.0.2:8443");
    EXPECT_EQ(each.get(2, ProxyTable::ProxyServerField, errors), L"10.0.0.3:2121");
    EXPECT_EQ(each.get(3, ProxyTable::ProxyServerField, errors), L"10.0.0.3:2121");

    ProxyTable none;
    none.presetFromList(L"  ");
    EXPECT_EQ(none.get(0, ProxyTable::ProxyServerField, errors), L"");
}

// Sets the current user's proxy in the registry of the test prefix for one scope.
class SystemProxySetting {
public:
    explicit SystemProxySetting(const wchar_t* server) {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
                        0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
        const DWORD enabled = 1;
        RegSetValueExW(key_, L"ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enabled),
                       sizeof(enabled));
        RegSetValueExW(key_, L"ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(server),
                       static_cast<DWORD>((wcslen(server) + 1) * sizeof(wchar_t)));
    }
    ~SystemProxySetting() {
        RegDeleteValueW(key_, L"ProxyEnable");
        RegDeleteValueW(key_, L"ProxyServer");
        RegCloseKey(key_);
    }

private:
    HKEY key_ = nullptr;
};

TEST(ProxyTable, TheSystemProxyIsReadFromTheSettingsAndAbsentWithoutThem) {
    LastErrorHolder errors;
    ProxyTable unset;
    unset.presetFromSystem();
    for (int id = 0; id < 4; ++id) {
        EXPECT_EQ(unset.get(id, ProxyTable::ProxyServerField, errors), L"") << id;
    }

    ProxyTable preset;
    {
        SystemProxySetting setting(L"127.0.0.1:3128");
        preset.presetFromSystem();
    }
    EXPECT_EQ(preset.get(0, ProxyTable::ProxyServerField, errors), L"127.0.0.1:3128");
    EXPECT_EQ(preset.get(1, ProxyTable::ProxyServerField, errors), L"127.0.0.1:3128");
    EXPECT_EQ(preset.get(2, ProxyTable::ProxyServerField, errors), L"")
        << "one server for all is a web proxy";
    EXPECT_EQ(preset.get(3, ProxyTable::ProxyServerField, errors), L"");
}

}  // namespace
