#pragma once
// The Macchi till's side of the connection test before a Macchi PLU run: a TCP listener on loopback
// that journals every connection with the bytes it received (the system sends none).
//
//   tillsim --macchi-listener [--port N]     (default 1234; 0 picks a free port)
//
// It prints "tillsim: luistert op 127.0.0.1:<port>" once it listens and runs until stopped.
#include <QStringList>

#include <functional>

namespace tillsim {

int runMacchiListener(const QStringList& args, const std::function<bool()>& stopped);

} // namespace tillsim
