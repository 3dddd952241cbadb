/*
 * Writes each input as conf.ini in the shared scratch folder, reads that folder's configuration
 * back, and aborts unless it is read, its remote port lies in 0 to 65535 and its caption is empty
 * or bracketed.
 */
#include "fuzz/harness_support.h"
#include "fuzz/harnesses.h"
#include "session/config.h"

namespace skarvel::fuzz {

void ConfigReaderHarness(QByteArrayView input)
{
    ScratchFolder& folder = ScratchFolder::Instance();
    folder.Write(QStringLiteral("conf.ini"), input);
    const std::optional<Config> config = ReadConfigFile(folder.Path());

    Require(config.has_value(), "a conf.ini that exists is read");
    Require(config->RemotePort >= 0 && config->RemotePort <= 65535, "the port is a TCP port");
    const QString& caption = config->StatusCaption;
    Require(caption.isEmpty() || (caption.startsWith(u'[') && caption.endsWith(u']')), "the caption is bracketed");
}

}  // namespace skarvel::fuzz
