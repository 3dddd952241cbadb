#pragma once

namespace skarvel {

struct CliOptions;

// Reads the inputs and writes the outputs the options ask for, or their summary when none is
// asked for; or decodes the text of --frame. Returns the exit status: 0 success, 1 an input
// could not be read, an output not written, frames that full tables did not store (the outputs
// are written all the same) or a --frame text refused, 2 an output that would replace an input
// or a record number that the tables do not hold. Messages go to standard error.
int RunCli(const CliOptions& options);

}  // namespace skarvel
