#pragma once
// The program: reads the command line, picks the backends, builds the game
// and runs its frame loop. Returns the process exit status (command_line.h).
namespace app {

int RunApp(int argc, const char* const* argv);

}  // namespace app
