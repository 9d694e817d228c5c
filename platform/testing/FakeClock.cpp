#include "quendal/testing/FakeClock.h"

#include <algorithm>
#include <utility>

namespace quendal::testing {

class FakeClock::FakeTimer final : public Timer {
public:
    explicit FakeTimer(FakeClock& clock) : clock_(&clock) { clock_->timers_.push_back(this); }
    ~FakeTimer() override
    {
        if (clock_ != nullptr) {
            auto& list = clock_->timers_;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
    }

    void setCallback(Callback callback) override { callback_ = std::move(callback); }
    void startSingleShot(std::int64_t periodMs) override { start(periodMs, false); }
    void startRepeating(std::int64_t periodMs) override { start(periodMs, true); }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }

    void detach() { clock_ = nullptr; active_ = false; }

    FakeClock* clock_;
    Callback callback_;
    bool active_ = false;
    bool repeating_ = false;
    std::int64_t periodUs_ = 0;
    std::int64_t deadlineUs_ = 0;
    std::uint64_t serial_ = 0; // keeps timers due at the same instant in start order

private:
    void start(std::int64_t periodMs, bool repeating)
    {
        if (clock_ == nullptr) {
            return;
        }
        active_ = true;
        repeating_ = repeating;
        periodUs_ = std::max<std::int64_t>(periodMs, 0) * 1000;
        deadlineUs_ = clock_->nowUs_ + periodUs_;
        serial_ = clock_->nextSerial_++;
    }
};

FakeClock::FakeClock() = default;

FakeClock::~FakeClock()
{
    for (FakeTimer* timer : timers_) {
        timer->detach();
    }
}

double FakeClock::nowSeconds() const
{
    return wallAtSet_ + static_cast<double>(nowUs_ - monoAtSet_) / 1e6;
}

std::unique_ptr<Timer> FakeClock::createTimer()
{
    return std::make_unique<FakeTimer>(*this);
}

void FakeClock::setWallSeconds(double wallSeconds)
{
    wallAtSet_ = wallSeconds;
    monoAtSet_ = nowUs_;
}

int FakeClock::activeTimerCount() const
{
    return static_cast<int>(std::count_if(timers_.begin(), timers_.end(),
                                          [](const FakeTimer* t) { return t->active_; }));
}

void FakeClock::advanceMicroseconds(std::int64_t us)
{
    const std::int64_t target = nowUs_ + std::max<std::int64_t>(us, 0);
    for (;;) {
        FakeTimer* next = nullptr;
        for (FakeTimer* timer : timers_) {
            if (!timer->active_ || timer->deadlineUs_ > target) {
                continue;
            }
            if (next == nullptr || timer->deadlineUs_ < next->deadlineUs_
                || (timer->deadlineUs_ == next->deadlineUs_ && timer->serial_ < next->serial_)) {
                next = timer;
            }
        }
        if (next == nullptr) {
            break;
        }
        nowUs_ = std::max(nowUs_, next->deadlineUs_);
        if (next->repeating_ && next->periodUs_ > 0) {
            next->deadlineUs_ += next->periodUs_;
            next->serial_ = nextSerial_++;
        } else {
            next->active_ = false;
        }
        // The callback may stop, restart or destroy any timer, this one included.
        Timer::Callback callback = next->callback_;
        if (callback) {
            callback();
        }
    }
    nowUs_ = target;
}

} // namespace quendal::testing
