#pragma once

namespace skarvel {

struct CliOptions;

// skarvel-cli --archive: adds the inputs to the archive, then writes the outputs (or the
// summary) of the records of the range from it; or decodes its frames again. Returns the exit
// status: 0 success, 1 an input could not be read, the archive could not be opened, read or
// added to, or an output not written.
int RunArchiveCli(const CliOptions& options);

}  // namespace skarvel
