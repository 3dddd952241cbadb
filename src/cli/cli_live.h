#pragma once

namespace skarvel {

struct CliOptions;

// A live run (--kiss-tcp): receives from the KISS server through the session's live link,
// as the window does, until SIGINT, SIGTERM or SIGHUP (0). Ends with 1 when the connection
// fails or drops without --reconnect, when the reader of --json has gone, or when
// --capture-dir is no folder. A --json output that cannot be written (a full disk) drops its
// lines, and a forwarding spool that cannot be used leaves forwarding off, while capture goes on.
int RunLiveCli(const CliOptions& options);

}  // namespace skarvel
