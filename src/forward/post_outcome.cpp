#include "forward/post_outcome.h"

namespace skarvel {

namespace {

struct StatusRange {
    int first;
    int last;
    PostOutcome outcome;
};

// The first range that holds the status decides; any other status (no answer, a redirect,
// which is not followed) keeps the frame for another try.
constexpr StatusRange Outcomes[] = {
    {200, 299, PostOutcome::Sent},
    {429, 429, PostOutcome::Retry},  // too many requests: later
    {400, 499, PostOutcome::Drop},
    {500, 599, PostOutcome::Retry},
};

}  // namespace

PostOutcome PostOutcomeOf(int status)
{
    for (const StatusRange& range : Outcomes) {
        if (status >= range.first && status <= range.last)
            return range.outcome;
    }
    return PostOutcome::Retry;
}

}  // namespace skarvel
