#include "quendal/app/remote/RequestMeter.h"

#include <algorithm>
#include <cctype>

namespace quendal::app::remote {

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Qt reads a length it cannot parse as no length at all, so this does too.
std::uint64_t lengthOf(std::string_view text)
{
    text = trimmed(text);
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.empty() || text.size() > 19 || !std::all_of(text.begin(), text.end(), digit)) {
        return 0;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

bool hasToken(std::string_view list, std::string_view token)
{
    const std::string text = lowered(list);
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        if (trimmed(rest.substr(0, comma)) == token) {
            return true;
        }
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return false;
}

} // namespace

RequestMeter::Verdict RequestMeter::feed(std::string_view bytes)
{
    std::size_t i = 0;
    while (!headDone_ && i < bytes.size()) {
        const char c = bytes[i++];
        // Qt's parser skips blank space left over before a request line; so does the count.
        if (head_.empty() && (c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == '\v')) {
            continue;
        }
        started_ = true;
        if (head_.size() >= limits_.maxHeadBytes) {
            return Verdict::headTooLarge;
        }
        head_.push_back(c);
        if (c != '\n') {
            continue;
        }
        // The request line, the headers and the empty line that ends them.
        if (++lines_ > limits_.maxHeaderLines + 2) {
            return Verdict::headTooLarge;
        }
        // The same endings Qt accepts: CRLF CRLF, LF LF and the mixtures.
        if (head_.ends_with("\n\r\n") || head_.ends_with("\n\n")) {
            if (const Verdict verdict = headEnded(); verdict != Verdict::fine) {
                return verdict;
            }
        }
    }
    if (headDone_ && chunked_) {
        chunkedBytes_ += bytes.size() - i;
        if (chunkedBytes_ > limits_.maxBodyBytes + limits_.chunkFramingBytes) {
            return Verdict::bodyTooLarge;
        }
    }
    return Verdict::fine;
}

RequestMeter::Verdict RequestMeter::headEnded()
{
    headDone_ = true;
    std::string_view rest(head_);
    const std::size_t lineEnd = rest.find('\n');
    const std::string_view requestLine = trimmed(rest.substr(0, lineEnd));
    rest.remove_prefix(lineEnd + 1);
    const bool http10 = requestLine.ends_with(" HTTP/1.0");

    std::uint64_t length = 0;
    bool lengthSeen = false;
    bool close = false;
    bool keepAlive = false;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string name = lowered(trimmed(line.substr(0, colon)));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (name == "content-length" && !lengthSeen) { // Qt takes the first
            length = lengthOf(value);
            lengthSeen = true;
        } else if (name == "transfer-encoding") {
            chunked_ = chunked_ || lowered(value).find("chunked") != std::string::npos;
        } else if (name == "connection") {
            close = close || hasToken(value, "close");
            keepAlive = keepAlive || hasToken(value, "keep-alive");
        }
    }
    wantsClose_ = close || (http10 && !keepAlive);
    asksKeepAlive_ = http10 && !wantsClose_;
    // Qt reads a chunked body by its chunks whatever the length says; that is counted as it comes.
    if (!chunked_ && length > limits_.maxBodyBytes) {
        return Verdict::bodyTooLarge;
    }
    return Verdict::fine;
}

void RequestMeter::nextRequest()
{
    head_.clear();
    lines_ = 0;
    started_ = false;
    headDone_ = false;
    chunked_ = false;
    wantsClose_ = false;
    asksKeepAlive_ = false;
    chunkedBytes_ = 0;
}

} // namespace quendal::app::remote
