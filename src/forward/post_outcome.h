#pragma once

namespace skarvel {

enum class PostOutcome {
    Sent,   // the server took the frame
    Retry,  // no answer, or the server is busy or failing: the frame waits and is tried again
    Drop,   // the server refuses this frame for good: sending it again changes nothing
};

// What the HTTP status of a post means for its frame; 0 stands for no answer at all.
PostOutcome PostOutcomeOf(int status);

}  // namespace skarvel
