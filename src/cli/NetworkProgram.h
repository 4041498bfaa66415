// SPDX-License-Identifier: MIT
#pragma once

namespace velmoro::cli {

// Whether the arguments choose a subcommand that velmoro-cli-net runs. The top level has no
// option that takes a value, so its first argument that is no option names the subcommand.
bool ChoosesNetworkCommand(int argc, char** argv);

// Replaces this process by velmoro-cli-net with the same arguments, as git runs its remote
// helpers: the helper's output, signals and exit status are then the run's own (on Windows it
// runs the helper and passes its exit status on). Returns only when the helper cannot be started,
// after saying why: 127 when it is missing, 126 when it cannot be run (the statuses of env(1) and
// the shell). A build without the network says so, with 127.
int RunNetworkProgram(int argc, char** argv);

}  // namespace velmoro::cli
