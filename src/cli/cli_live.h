#pragma once

namespace skarvel {

struct CliOptions;

// A live run (--kiss-tcp): receives from the KISS server through the session's live link,
// as the window does, until SIGINT or SIGTERM (0). Ends with 1 when the connection fails
// or drops without --reconnect, when --json or the forwarding spool cannot be written, or
// when --capture-dir is no folder.
int RunLiveCli(const CliOptions& options);

}  // namespace skarvel
