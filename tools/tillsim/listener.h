#pragma once
// The Macchi till's side of the connection test before a Macchi PLU run: a TCP listener on loopback
// that journals every connection with the bytes it received (the system sends none).
//
//   tillsim --macchi-listener [--port N] [--close-at-once]
//
// (port 1234 by default; 0 picks a free port). With --close-at-once it closes every connection
// itself as soon as it has accepted it, as some tills do.
// It prints "tillsim: luistert op 127.0.0.1:<port>" once it listens and runs until stopped.
#include <QStringList>

#include <functional>

namespace tillsim {

int runMacchiListener(const QStringList& args, const std::function<bool()>& stopped);

} // namespace tillsim
