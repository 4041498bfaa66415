// SPDX-License-Identifier: MIT
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// velmoro-cli's contact with the operating system beyond files (which go through the engine's
// SystemFile.h): the standard streams, the arguments, its own path and running another program.
// Each system has a file of its own behind this header (SystemProcessPosix.cpp,
// SystemProcessWindows.cpp), chosen by the build.
namespace velmoro::cli {

// First thing in main: the standard streams carry bytes unchanged (no CR added before LF, no end
// at a Ctrl-Z byte), and text for a console reaches it as UTF-8 whatever its code page.
void PrepareStandardStreams();

// Replaces the arguments by their UTF-8 form, which everything inside Velmoro takes. On Windows
// they are rebuilt from the wide command line, since the char arguments there are in the ANSI
// code page and lose what it lacks. They stay valid until the program ends.
void UseUtf8Arguments(int& argc, char**& argv);

// Writes bytes to stream: unchanged into files and pipes, as UTF-8 text onto a console.
bool WriteOut(std::FILE* stream, std::string_view bytes);

// The path of the running program; empty when the system does not tell.
std::string OwnProgramPath();

// Whether path names a program that can be run.
bool IsProgram(const std::string& path);

struct ProgramRun {
  bool Started = false;
  int Status = 0;        // the program's exit status, once it has run
  bool Missing = false;  // it did not start because there is no such file
  std::string Failure;   // why it did not start
};

// Runs the program at path with argv (argv[0] included) in this process's place, so that its
// output and exit status are the run's own: on POSIX it replaces this process and returns only
// when it cannot; on Windows it starts the program with the same standard streams, waits for it
// (leaving Ctrl+C to it) and gives its exit status.
ProgramRun RunInstead(const std::string& path, char** argv);

}  // namespace velmoro::cli
