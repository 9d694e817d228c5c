#pragma once

#include "quendal/app/remote/ServerLimits.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace quendal::app::remote {

// Follows one HTTP connection's bytes as they arrive, ahead of Qt's parser, so a request over
// a limit is refused before it is buffered. It reads no more of HTTP than it must: where the
// head ends, and from that bounded head the body's length, whether it is chunked, and whether
// the client wants the connection closed after the reply.
class RequestMeter {
public:
    enum class Verdict { fine, headTooLarge, bodyTooLarge };

    explicit RequestMeter(const ServerLimits& limits) : limits_(limits) {}

    // The next bytes of the connection, in order. A verdict other than fine is final.
    Verdict feed(std::string_view bytes);
    // The request has been answered; the next bytes start a new one.
    void nextRequest();

    // Some byte of the current request has arrived.
    bool started() const { return started_; }
    bool headComplete() const { return headDone_; }
    // "Connection: close", or HTTP/1.0 without "Connection: keep-alive".
    bool wantsClose() const { return wantsClose_; }
    // HTTP/1.0 with "Connection: keep-alive": such a client keeps the connection only when the
    // reply says so too.
    bool asksKeepAlive() const { return asksKeepAlive_; }

private:
    Verdict headEnded();

    ServerLimits limits_;
    std::string head_;
    int lines_ = 0;
    bool started_ = false;
    bool headDone_ = false;
    bool chunked_ = false;
    bool wantsClose_ = false;
    bool asksKeepAlive_ = false;
    std::uint64_t chunkedBytes_ = 0;
};

} // namespace quendal::app::remote
