#include "quendal/app/remote/RemoteAccess.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <random>

namespace quendal::app::remote {

namespace {

constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;

} // namespace

std::string makeAccessCode()
{
    std::random_device random;
    std::uniform_int_distribution<int> digit(0, 9);
    std::string code;
    for (int i = 0; i < kAccessCodeDigits; ++i) {
        code.push_back(static_cast<char>('0' + digit(random)));
    }
    return code;
}

std::string makeSessionToken()
{
    std::random_device random;
    static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                  '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    std::string token;
    // 4 x 32 random bits.
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = random();
        for (int nibble = 0; nibble < 8; ++nibble) {
            token.push_back(kHex[bits & 0xFU]);
            bits >>= 4U;
        }
    }
    return token;
}

bool isAccessCode(const std::string& text)
{
    return text.size() == static_cast<std::size_t>(kAccessCodeDigits)
           && std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

RemoteAccess::RemoteAccess(const MonotonicClock& clock, std::function<std::string()> tokenSource)
    : clock_(clock), tokenSource_(std::move(tokenSource))
{
}

RemoteAccess::SignIn RemoteAccess::signIn(const std::string& address, const std::string& code)
{
    const std::int64_t now = clock_.nowMicroseconds();
    Attempts& attempts = attempts_[address];
    SignIn result;
    if (attempts.lockedUntilUs > now) {
        result.outcome = SignIn::Outcome::lockedOut;
        const std::int64_t left = attempts.lockedUntilUs - now;
        result.waitSeconds = (left + kMicrosecondsPerSecond - 1) / kMicrosecondsPerSecond;
        return result;
    }
    if (!code_.empty() && code == code_) {
        attempts_.erase(address);
        result.outcome = SignIn::Outcome::accepted;
        result.token = tokenSource_();
        tokens_.insert(result.token);
        tokenOrder_.push_back(result.token);
        if (tokenOrder_.size() > kMaxSessions) {
            tokens_.erase(tokenOrder_.front());
            tokenOrder_.pop_front();
        }
        return result;
    }
    ++attempts.wrong;
    if (attempts.wrong >= kWrongCodesBeforeLockOut) {
        attempts.wrong = 0;
        attempts.lockedUntilUs = now + kLockOutSeconds * kMicrosecondsPerSecond;
    }
    result.outcome = SignIn::Outcome::wrongCode;
    return result;
}

bool RemoteAccess::isSignedIn(const std::string& token) const
{
    return !token.empty() && tokens_.count(token) != 0;
}

void RemoteAccess::setCode(const std::string& code)
{
    if (code != code_) {
        tokens_.clear();
        tokenOrder_.clear();
    }
    code_ = code;
}

bool RateWindow::admit(std::int64_t nowUs)
{
    while (!admitted_.empty() && admitted_.front() <= nowUs - windowUs_) {
        admitted_.pop_front();
    }
    if (admitted_.size() >= static_cast<std::size_t>(limit_)) {
        return false;
    }
    admitted_.push_back(nowUs);
    return true;
}

} // namespace quendal::app::remote
