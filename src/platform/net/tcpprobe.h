#pragma once
// A bare TCP probe: connect to a host and port, close at once, send nothing. Waits with the event
// loop running (the caller's windows stay alive) and ends after the time-out. A connection that
// was accepted is a success however it ends: the peer may close it at once itself.
#include <QString>

namespace pel::net {

struct ProbeResult {
    bool connected = false;
    QString error; // why it failed, in Dutch; empty on success
};

// The address must be a numeric IPv4 or IPv6 address or a host name.
ProbeResult probeTcp(const QString& host, quint16 port, int timeoutMs = 5000);

} // namespace pel::net
