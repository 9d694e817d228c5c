#include "quendal/output/panel/testing/ScriptedPanelDialogs.h"

#include <algorithm>
#include <utility>

namespace quendal::output::panel::testing {

void ScriptedPanelDialogs::willAnswer(DialogAnswer answer, std::function<void()> whileOpen)
{
    script_.push_back(Step{answer, std::move(whileOpen)});
}

DialogAnswer ScriptedPanelDialogs::run(const DialogRequest& request)
{
    shown.push_back(request);
    Step step{unscriptedAnswer, {}};
    if (!script_.empty()) {
        step = std::move(script_.front());
        script_.pop_front();
    }
    ++open_;
    mostOpenAtOnce = std::max(mostOpenAtOnce, open_);
    if (step.whileOpen) {
        step.whileOpen();
    }
    --open_;
    return step.answer;
}

} // namespace quendal::output::panel::testing
