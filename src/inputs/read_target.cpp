/*
 * Classifies a read's result: a reported problem outranks an empty file, which outranks the frame
 * count.
 */
#include "inputs/read_target.h"

namespace skarvel {

ReadOutcome OutcomeOf(const QString& problem, qint64 size, int frames)
{
    if (!problem.isEmpty())
        return ReadOutcome::Reported;
    if (size == 0)
        return ReadOutcome::Empty;
    return frames > 0 ? ReadOutcome::FramesFound : ReadOutcome::NoFrameFound;
}

}  // namespace skarvel
