#pragma once
// The engine tests' sandbox: its own folder, engine configuration and session.
#include "support/enginesandbox.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pel::db::test {

using pel::test::EngineSandbox;

} // namespace pel::db::test
