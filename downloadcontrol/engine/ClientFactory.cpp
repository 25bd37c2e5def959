/*
 * Builds the downloader for one item by its protocol. HTTP and HTTPS items get an HTTP downloader;
 * FTP and FTPS items get an FTP downloader. Each is given the item's server, path, credentials and
 * proxy copy, plus the caller's timeout, buffer size and error holder, and is then handed the
 * run's host lookup cache. Any other protocol yields null.
 */
#include "downloadcontrol/engine/ClientFactory.h"

#include "downloadcontrol/net/FtpDownloader.h"
#include "downloadcontrol/net/HttpDownloader.h"

std::unique_ptr<DownloadClient> ProtocolClientFactory::makeClient(const DownloadItem& item,
                                                                  int32_t connectionTimeout,
                                                                  int32_t receiveBufferSize,
                                                                  LastErrorHolder& errors,
                                                                  HostLookupCache* hostLookups) {
    switch (item.protocol) {
    case ProtocolHttp:
    case ProtocolHttps: {
        // The TLS flag is derived from the protocol itself. The HTTP client also takes the
        // referer, where the FTP client takes implicitTls instead.
        auto client = std::make_unique<HttpDownloader>(
            item.protocol == ProtocolHttps, item.host, item.port, item.path, item.referer, item.userName,
            item.password, item.proxy.host, item.proxy.port, item.proxy.userName, item.proxy.password,
            item.proxy.method, connectionTimeout, receiveBufferSize, errors);
        client->shareHostLookups(hostLookups);
        return client;
    }
    case ProtocolFtp:
    case ProtocolFtps: {
        auto client = std::make_unique<FtpDownloader>(
            item.protocol == ProtocolFtps, item.implicitTls, item.host, item.port, item.path, item.userName,
            item.password, item.proxy.host, item.proxy.port, item.proxy.userName, item.proxy.password,
            item.proxy.method, connectionTimeout, receiveBufferSize, errors);
        client->shareHostLookups(hostLookups);
        return client;
    }
    default:
        return nullptr;
    }
}
